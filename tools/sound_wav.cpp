// Renders sound recipes to WAV files and prints what they measure, so a clip can be checked by ear and by
// numbers before it ships: length, peak, loudness, offset, the ends and, for loops, the seam.
//     sound_wav OUT_DIR assets/sounds/sfx_coin.json [more recipes...]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "platform/audio/SoundSynthesis.h"

namespace {

// WAV numbers are little-endian, so the low byte goes first whatever the host's order: 0x1234 is
// written as 34 12.
void Put16(std::ofstream& out, uint16_t v) {
    out.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8));
}
void Put32(std::ofstream& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xffff));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

bool WriteWav(const std::filesystem::path& file, const platform::Pcm& pcm) {
    std::ofstream out(file, std::ios::binary);
    const auto bytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    Put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // plain PCM
    Put16(out, static_cast<uint16_t>(pcm.channels));
    Put32(out, static_cast<uint32_t>(pcm.sampleRate));
    // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400.
    Put32(out, static_cast<uint32_t>(pcm.sampleRate * pcm.channels * 2));
    Put16(out, static_cast<uint16_t>(pcm.channels * 2));
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, bytes);
    // The cast keeps the bit pattern of negative samples: -2 becomes 0xFFFE and is written as FE
    // FF.
    for (int16_t s : pcm.samples) Put16(out, static_cast<uint16_t>(s));
    return static_cast<bool>(out);
}

// Amplitude ratio to decibels: 1 gives 0 and 0.5 about -6. Silence gets a floor of -120, as
// log10(0) would be minus infinity.
double Db(double fraction) {
    return fraction > 0 ? 20 * std::log10(fraction) : -120;
}

// One pass over the interleaved samples gathers peak, sums and step sizes; later passes find the
// loudest window and compare the clip's two ends. Levels are fractions of full scale, while steps,
// seam and ends stay in raw sample units.
void Report(const platform::SoundRecipe& recipe, const platform::Pcm& pcm) {
    const size_t ch = static_cast<size_t>(pcm.channels), frames = pcm.Frames();
    double peak = 0, sum = 0, sumSq = 0;
    size_t clipped = 0;
    std::vector<int> steps;
    for (size_t i = 0; i < pcm.samples.size(); ++i) {
        const double s = pcm.samples[i] / 32767.0;
        peak = std::max(peak, std::abs(s));
        sum += s;
        sumSq += s * s;
        clipped += std::abs(pcm.samples[i]) >= 32767;
        // Samples are interleaved, so the previous one of the same channel lies ch places back;
        // the first frame has none.
        if (i >= ch) steps.push_back(std::abs(pcm.samples[i] - pcm.samples[i - ch]));
    }
    // At least 1, so an empty clip doesn't divide by zero.
    const double n = static_cast<double>(std::max<size_t>(1, pcm.samples.size()));
    // Loudest 50 ms: what the ear notices more than the average of a clip with a long tail.
    const size_t window = std::min(static_cast<size_t>(pcm.sampleRate / 20) * ch, pcm.samples.size());
    double loudest = 0;
    // Windows overlap by half, so a burst split by one is better caught by the next. A clip
    // shorter than 50 ms is measured as a single window, and an empty one skips the loop.
    for (size_t at = 0; window > 0 && at + window <= pcm.samples.size();
         at += std::max<size_t>(1, window / 2)) {
        double w = 0;
        for (size_t i = at; i < at + window; ++i) w += std::pow(pcm.samples[i] / 32767.0, 2);
        loudest = std::max(loudest, std::sqrt(w / static_cast<double>(window)));
    }
    std::sort(steps.begin(), steps.end());
    // The 99.9th percentile, so a few extreme jumps don't set the yardstick: with 2000 steps it
    // takes index 1998. The index stays below the size.
    const int typicalStep = steps.empty() ? 0 : steps[steps.size() * 999 / 1000];
    int seam = 0, ends = 0;
    for (size_t c = 0; c < ch && frames > 0; ++c) {
        const int first = pcm.samples[c], last = pcm.samples[(frames - 1) * ch + c];
        // A loop jumps from its last frame back to its first, so this is the step heard there; one
        // far above the typical step tends to click. The worst channel counts.
        seam = std::max(seam, std::abs(first - last));
        ends = std::max({ends, std::abs(first), std::abs(last)});
    }
    std::printf(
        "%-18s %6.3f s  %dch  peak %6.1f dB  rms %6.1f dB  loudest50ms %6.1f dB  dc %+.4f  clipped %zu",
        recipe.name.c_str(), pcm.Seconds(), pcm.channels, Db(peak), Db(std::sqrt(sumSq / n)), Db(loudest),
        sum / n, clipped);
    if (recipe.loop)
        std::printf("  seam %d (step p99.9 %d)\n", seam, typicalStep);
    else
        std::printf("  ends %d\n", ends);
}

}  // namespace

// Each recipe is handled on its own: an exception or failed write is counted and the next one
// still runs. Exit status is 2 for bad usage, 1 if any recipe failed, otherwise 0.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: sound_wav OUT_DIR RECIPE.json...\n";
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::filesystem::create_directories(outDir);
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        try {
            const platform::SoundRecipe recipe = platform::SoundRecipe::Load(argv[i]);
            const platform::Pcm pcm = platform::Synthesize(recipe);
            // Printed before the write, so the measurements appear even if the file can't be
            // saved.
            Report(recipe, pcm);
            if (!WriteWav(outDir / (recipe.name + ".wav"), pcm)) {
                std::cerr << recipe.name << ": cannot write the WAV file\n";
                ++failures;
            }
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
