/*
 * Checks that JSON recipes turn into the sound they describe, by measuring the synthesized samples
 * instead of comparing them with stored audio. Tests build a recipe, synthesize it, then count
 * sign changes to get the pitch or take the largest magnitude to get the loudness over a window of
 * time. Where exact timing matters, the track test looks at the voices of the parsed recipe before
 * any sound is made from them. A table of broken recipes checks what the parse errors say, and the
 * last tests read recipes from disk, including those in the asset folder.
 */
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/SoundSynthesis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/CaseName.h"

namespace platform {
namespace {

using nlohmann::json;
using ::testing::AllOf;
using ::testing::HasSubstr;

constexpr int kRate = 44100;

// json::array spells out the one-element list; bare braces around a single json value can be read
// as a copy of that value instead of a list holding it.
json OneVoice(json voice) {
    return json{{"voices", json::array({std::move(voice)})}};
}

// Sign changes of one channel within [from, to) seconds.
int ZeroCrossings(const Pcm& pcm, int channel, double from = 0, double to = 1e9) {
    // Times become frames by truncation. The default end of 1e9 s is cut to the length of the clip
    // by the min below.
    size_t first = static_cast<size_t>(from * pcm.sampleRate);
    size_t last = std::min(pcm.Frames(), static_cast<size_t>(to * pcm.sampleRate));
    int n = 0;
    // Starts one frame in because each step looks back at the frame before; a window of one frame
    // or none gives 0.
    for (size_t i = first + 1; i < last; ++i) {
        // Channels are interleaved, so frame i of a channel sits at i * channels + channel.
        int16_t a = pcm.samples[(i - 1) * pcm.channels + channel],
                b = pcm.samples[i * pcm.channels + channel];
        // Zero counts as positive, so 5, 0, -5 is one change and not two, and silence has none.
        n += (a < 0) != (b < 0);
    }
    return n;
}

// The peak covers all channels together. Truncating to a frame before multiplying by the channel
// count keeps the window from starting in the middle of a frame. An empty window gives 0.
int Loudest(const Pcm& pcm, double from = 0, double to = 1e9) {
    size_t first = static_cast<size_t>(from * pcm.sampleRate) * pcm.channels;
    size_t last = std::min(pcm.samples.size(), static_cast<size_t>(to * pcm.sampleRate) * pcm.channels);
    int peak = 0;
    // Widened to int, -32768 has the magnitude 32768, which an int16_t cannot hold.
    for (size_t i = first; i < last; ++i) peak = std::max(peak, std::abs(static_cast<int>(pcm.samples[i])));
    return peak;
}

TEST(SoundRecipe, SineHasItsPitchAndLengthInEveryChannel) {
    for (int channels : {1, 2}) {
        json recipe = OneVoice({{"frequency", 440}, {"duration", 1.0}});
        recipe["channels"] = channels;
        Pcm pcm = SynthesizeSound(recipe, kRate);
        SCOPED_TRACE(channels);
        EXPECT_EQ(pcm.sampleRate, kRate);
        EXPECT_EQ(pcm.channels, channels);
        EXPECT_EQ(pcm.samples.size(), static_cast<size_t>(kRate * channels));
        EXPECT_DOUBLE_EQ(pcm.Seconds(), 1.0);
        // A sine changes sign twice per cycle, so 440 Hz over one second gives 880; the 3 allows
        // for the ends of the clip.
        for (int c = 0; c < channels; ++c) EXPECT_NEAR(ZeroCrossings(pcm, c), 880, 3);
    }
}

// The buffers must match sample for sample, so a name that resolves to a pitch merely close to 440
// Hz could fail here.
TEST(SoundRecipe, NoteNamesAndHzGiveTheSamePitch) {
    Pcm byName = SynthesizeSound(OneVoice({{"frequency", "A4"}, {"duration", 0.5}}));
    Pcm byHz = SynthesizeSound(OneVoice({{"frequency", 440}, {"duration", 0.5}}));
    EXPECT_EQ(byName.samples, byHz.samples);
}

TEST(SoundRecipe, NoteFrequencies) {
    struct Case {
        const char* note;
        double hz;
    };
    // Expected values follow equal temperament from A4: C#5 is four semitones up, 440 * 2^(4/12) =
    // 554.365, and C-1 is 69 semitones down.
    for (Case c : {Case{"A4", 440}, Case{"A3", 220}, Case{"C4", 261.626}, Case{"C#5", 554.365},
                   Case{"Bb3", 233.082}, Case{"C-1", 8.176}, Case{"G9", 12543.85}}) {
        auto hz = NoteFrequency(c.note);
        // Stops the test before an empty result is dereferenced.
        ASSERT_TRUE(hz) << c.note;
        EXPECT_NEAR(*hz, c.hz, 0.01) << c.note;
    }
    // These have a letter outside A to G, a lower-case letter, no octave, a two-digit octave,
    // trailing text, or nothing at all; "Cb" has its accidental but no octave.
    for (const char* bad : {"H5", "a4", "A", "A#", "A10", "A4x", "", "Cb"})
        EXPECT_FALSE(NoteFrequency(bad)) << bad;
}

TEST(SoundRecipe, VoiceIsSilentOutsideItsTimeAndFollowsItsEnvelope) {
    json recipe = OneVoice({{"frequency", 220},
                            {"start", 0.25},
                            {"duration", 1.0},
                            {"attack", 0.1},
                            {"decay", 0.1},
                            {"sustain", 0.5},
                            {"release", 0.1}});
    // The voice runs from 0.25 to 1.25 s, so this length leaves a quarter second after it to
    // measure. Silence from 1.25 s on means that the release is part of the duration and not added
    // to it.
    recipe["length"] = 1.5;
    Pcm pcm = SynthesizeSound(recipe, kRate);
    ASSERT_EQ(pcm.Frames(), static_cast<size_t>(1.5 * kRate));
    EXPECT_EQ(Loudest(pcm, 0, 0.25), 0);
    EXPECT_EQ(Loudest(pcm, 1.25, 1.5), 0);

    // At 220 Hz a cycle takes about 4.5 ms, so a 40 ms window holds several and is sure to contain
    // a peak near the top of the envelope.
    int full = Loudest(pcm, 0.33, 0.37);   // end of the attack
    int held = Loudest(pcm, 0.6, 1.0);     // sustain
    int fading = Loudest(pcm, 1.2, 1.25);  // late in the release
    // Levels are compared with each other, because the mix is scaled to its own peak and the
    // absolute values say little about the envelope.
    EXPECT_NEAR(held, full * 0.5, full * 0.03);
    // The release starts at 1.15 s, so half of it is over when the fading window opens.
    EXPECT_LT(fading, held / 2);
    // At 0.27 s a fifth of the attack has passed, which on a straight rise is 0.2 of the full
    // level.
    EXPECT_LT(Loudest(pcm, 0.25, 0.27), full / 3);  // still rising
}

TEST(SoundRecipe, SweepsRiseAlongTheirCurve) {
    auto sweep = [](const char* curve) {
        return SynthesizeSound(
            OneVoice({{"frequency", 200}, {"to", 800}, {"curve", curve}, {"duration", 1.0}}));
    };
    Pcm exponential = sweep("exponential"), linear = sweep("linear");
    // The pitch is 200 * 4^t, which gives about 289 crossings in the first half and 577 in the
    // second. The factor 1.5 leaves room below that ratio of 2.
    EXPECT_LT(ZeroCrossings(exponential, 0, 0, 0.5) * 1.5, ZeroCrossings(exponential, 0, 0.5, 1));

    // Half way an even-pitch sweep is at the geometric middle, an even-Hz one at the arithmetic middle.
    auto hzAround = [](const Pcm& p, double t) { return ZeroCrossings(p, 0, t - 0.05, t + 0.05) / 2 / 0.1; };
    // The geometric middle is sqrt(200 * 800) = 400. Whole cycles are counted over 0.1 s, so the
    // measurement moves in steps of 10 Hz and needs the tolerance.
    EXPECT_NEAR(hzAround(exponential, 0.5), 400, 20);
    EXPECT_NEAR(hzAround(linear, 0.5), 500, 20);
    // 200 + 600 * 0.9 = 740.
    EXPECT_NEAR(hzAround(linear, 0.9), 740, 25);
}

TEST(SoundRecipe, MixIsBroughtToItsPeakAndNeverClips) {
    struct Case {
        json recipe;
        double expectedPeak;
    };
    json chord = {{"frequency", {"C4", "E4", "G4", "C5"}}, {"wave", "saw"}, {"duration", 0.5}};
    // Three four-note saw chords and a square add up to far more than full scale, so the mix has
    // to be brought down.
    json loudStack = {
        {"voices", {chord, chord, chord, {{"frequency", 60}, {"wave", "square"}, {"duration", 0.5}}}}};
    json quiet = OneVoice({{"frequency", 300}, {"duration", 0.3}, {"volume", 0.1}});
    // Without normalizing, the volume must reach the output as given: 0.1 * 32767 is about 3277.
    quiet["normalize"] = false;
    json fullScale = loudStack;
    fullScale["peak"] = 1.0;
    json loudUnnormalised = loudStack;
    // Even with normalizing off, a mix that is too loud is expected at the 0.8 peak; the flag only
    // spares mixes that already fit.
    loudUnnormalised["normalize"] = false;

    for (const Case& c :
         {Case{loudStack, 0.8}, Case{fullScale, 1.0}, Case{quiet, 0.1}, Case{loudUnnormalised, 0.8}}) {
        Pcm pcm = SynthesizeSound(c.recipe);
        int peak = Loudest(pcm);
        // Loudest can return 32768 for a sample of -32768, so this check can fail.
        EXPECT_LE(peak, 32767);
        EXPECT_NEAR(peak, c.expectedPeak * 32767, 32767 * 0.01) << c.recipe.dump();
    }
}

TEST(SoundRecipe, StereoPanLeansToOneSide) {
    json recipe = OneVoice({{"frequency", 330}, {"duration", 0.3}, {"pan", -0.8}});
    recipe["channels"] = 2;
    Pcm pcm = SynthesizeSound(recipe);
    int left = 0, right = 0;
    for (size_t i = 0; i < pcm.Frames(); ++i) {
        // Even samples are the left channel and odd ones the right.
        left = std::max(left, std::abs(static_cast<int>(pcm.samples[2 * i])));
        right = std::max(right, std::abs(static_cast<int>(pcm.samples[2 * i + 1])));
    }
    // A pan of -0.8 is short of fully left, so the right side is bounded at a fifth of the left
    // and not expected to be silent.
    EXPECT_GT(left, right * 5);
}

TEST(SoundRecipe, LowpassTakesTheEdgeOffASquare) {
    auto highShare = [](json voice) {
        Pcm p = SynthesizeSound(OneVoice(std::move(voice)));
        // Energy of the sample-to-sample steps against the signal's: large where high partials are strong.
        double steps = 0, level = 0;
        for (size_t i = 1; i < p.samples.size(); ++i) {
            double d = p.samples[i] - p.samples[i - 1], s = p.samples[i];
            steps += d * d;
            level += s * s;
        }
        // Dividing by the signal's own energy takes the volume out of the figure, so the two
        // sounds can be compared whatever their levels.
        return steps / level;
    };
    json square = {{"wave", "square"}, {"frequency", 220}, {"duration", 0.5}};
    json filtered = square;
    // A square has odd harmonics only. A cutoff of 500 Hz lies between the fundamental at 220 and
    // the next partial at 660, so the tone stays while its edge goes.
    filtered["lowpass"] = 500;
    EXPECT_LT(highShare(filtered) * 5, highShare(square));
}

TEST(SoundRecipe, TracksFillTheirPatternAtTheTempo) {
    json recipe = {{"tempo", 120},
                   {"beats", 16},
                   {"tracks",
                    {{{"wave", "noise"}, {"notes", "x:1"}},
                     {{"notes", "C4+E4+G4:2 r:1 E5:0.5 G5:0.5"}, {"repeat", false}},
                     {{"notes", "A3:3"}}}}};
    SoundRecipe r = SoundRecipe::Parse(recipe, "loop");
    // At 120 beats a minute a beat is half a second, so 16 beats last 8 s.
    EXPECT_DOUBLE_EQ(r.length, 8.0);
    EXPECT_EQ(Synthesize(r, kRate).Frames(), static_cast<size_t>(8 * kRate));

    auto onTrack = [&](auto pred) { return std::count_if(r.voices.begin(), r.voices.end(), pred); };
    // A one-beat pattern repeats to fill all 16 beats.
    EXPECT_EQ(onTrack([](const SoundVoice& v) { return v.wave == Waveform::Noise; }), 16);
    // A chord is one voice with several frequencies. Its line is 4 beats long and would fit four
    // times, but "repeat" false keeps it to one.
    EXPECT_EQ(onTrack([](const SoundVoice& v) { return v.frequencies.size() == 3; }), 1);
    // A3 every 3 beats: five whole notes, then one cut off at the end of the pattern.
    std::vector<const SoundVoice*> a3;
    // The size is checked first, so a voice without any frequency is never indexed.
    for (const SoundVoice& v : r.voices)
        if (v.frequencies.size() == 1 && std::abs(v.frequencies[0] - 220) < 0.01) a3.push_back(&v);
    // The notes fall on beats 0, 3, 6, 9, 12 and 15; the last has one beat left, half a second.
    // The assertion also guards the indexing below.
    ASSERT_EQ(a3.size(), 6u);
    EXPECT_DOUBLE_EQ(a3[1]->start, 1.5);
    EXPECT_DOUBLE_EQ(a3[5]->duration, 0.5);

    const SoundVoice* e5 = nullptr;
    for (const SoundVoice& v : r.voices)
        if (v.frequencies.size() == 1 && std::abs(v.frequencies[0] - 659.255) < 0.01) e5 = &v;
    ASSERT_TRUE(e5);
    EXPECT_DOUBLE_EQ(e5->start, 1.5);  // after two beats of chord and one of rest
    EXPECT_DOUBLE_EQ(e5->duration, 0.25);
}

TEST(SoundRecipe, LoopWrapsTailsOntoTheStart) {
    json recipe = {
        {"tempo", 120}, {"beats", 8}, {"tracks", {{{"notes", "C4:2"}, {"start", 7}, {"repeat", false}}}}};
    // The pattern lasts 4 s and the note sounds from beat 7, at 3.5 s, for 1 s, so half a second
    // of it passes the end. Without "loop" that part is dropped.
    Pcm open = SynthesizeSound(recipe);
    recipe["loop"] = true;
    Pcm looped = SynthesizeSound(recipe);
    // Wrapping must not lengthen the clip.
    ASSERT_EQ(open.Frames(), looped.Frames());
    EXPECT_EQ(Loudest(open, 0, 0.4), 0);
    EXPECT_GT(Loudest(looped, 0, 0.4), 1000);
    // The wrapped tail ends at 0.5 s and the note starts at 3.5 s, so the stretch between them
    // stays silent.
    EXPECT_EQ(Loudest(looped, 0.6, 3.4), 0);
}

TEST(SoundRecipe, SameRecipeSameSound) {
    json recipe = OneVoice({{"wave", "noise"}, {"duration", 0.2}, {"highpass", 3000}});
    EXPECT_EQ(SynthesizeSound(recipe).samples, SynthesizeSound(recipe).samples);
    json other = recipe;
    // Noise depends on the voice's seed; without one it must still repeat from run to run.
    other["voices"][0]["seed"] = 99;
    EXPECT_NE(SynthesizeSound(recipe).samples, SynthesizeSound(other).samples);
}

// `why` names the case and explains a failure; `field` is text that the error message must
// contain.
struct BadRecipe {
    const char* why;
    json recipe;
    const char* field;
};
// GoogleTest finds this by argument lookup and prints the reason instead of the whole recipe.
void PrintTo(const BadRecipe& c, std::ostream* os) {
    *os << c.why;
}

class SoundRecipeErrors : public ::testing::TestWithParam<BadRecipe> {};

TEST_P(SoundRecipeErrors, NameTheRecipeAndTheField) {
    const BadRecipe& c = GetParam();
    try {
        SoundRecipe::Parse(c.recipe, "coin");
        // Reached only if Parse returns. An exception of another type is not caught here and fails
        // the test as well.
        FAIL() << "accepted a recipe with " << c.why;
    } catch (const AssetError& e) {
        EXPECT_THAT(e.what(), AllOf(HasSubstr("\"coin\""), HasSubstr(c.field))) << c.why;
    }
}

// A voice that is valid by itself, so the entry under test is the one cause of the error. update
// overwrites, so `extra` can replace a default as well as add a field.
json Beep(json extra) {
    json v = {{"frequency", 440}, {"duration", 0.1}};
    v.update(extra);
    return OneVoice(v);
}

// The same for a track: its default notes give way when `extra` brings its own.
json Track(json extra) {
    json t = {{"notes", "C4 E4"}};
    t.update(extra);
    return json{{"tracks", json::array({t})}};
}

// Indexes in the expected text count from zero: in "C4 E4:zero" the second note is notes[1]. Where
// only a field name is given, any message that contains it passes. The last case would need 400 /
// 0.01 = 40000 notes from one short line.
INSTANTIATE_TEST_SUITE_P(
    Table, SoundRecipeErrors,
    ::testing::Values(
        BadRecipe{"nothing to play", json::object(), "voices"},
        BadRecipe{
            "a misspelt top field", {{"lenght", 2}, {"voices", json::array()}}, "lenght: unknown field"},
        BadRecipe{"voices not a list", {{"voices", "beep"}}, "voices: expected a list"},
        BadRecipe{"no duration", OneVoice({{"frequency", 440}}), "voices[0].duration: missing"},
        BadRecipe{"no frequency on a pitched wave", OneVoice({{"duration", 1}}),
                  "voices[0].frequency: missing"},
        BadRecipe{"an unknown wave", Beep({{"wave", "sawtooth"}}),
                  "voices[0].wave: unknown value \"sawtooth\""},
        BadRecipe{"an unknown note", Beep({{"frequency", "H5"}}), "voices[0].frequency: unknown note \"H5\""},
        BadRecipe{"a bad chord note", Beep({{"frequency", {"C4", true}}}), "voices[0].frequency[1]"},
        BadRecipe{"a volume above 1", Beep({{"volume", 2}}), "voices[0].volume: expected a number in 0..1"},
        BadRecipe{"an attack as text", Beep({{"attack", "fast"}}), "voices[0].attack: expected a number"},
        BadRecipe{"a vibrato without depth", Beep({{"vibrato", {{"rate", 5}}}}), "voices[0].vibrato.depth"},
        BadRecipe{"a misspelt voice field", Beep({{"duraton", 1}}), "voices[0].duraton: unknown field"},
        BadRecipe{"three channels", {{"channels", 3}, {"voices", json::array()}}, "channels"},
        BadRecipe{
            "length and beats at once", {{"length", 2}, {"beats", 4}, {"voices", json::array()}}, "beats"},
        BadRecipe{"a length over a minute", {{"length", 1000}, {"voices", json::array()}}, "length"},
        BadRecipe{"a track without notes", {{"tracks", {{{"wave", "sine"}}}}}, "tracks[0].notes: missing"},
        BadRecipe{"a bad beat count", Track({{"notes", "C4 E4:zero"}}), "tracks[0].notes[1]: \"E4:zero\""},
        BadRecipe{"a bad note in a chord", Track({{"notes", "C4+Q4"}}), "tracks[0].notes[0]: \"C4+Q4\""},
        BadRecipe{"a hit with no pitch", Track({{"notes", "x x"}}), "tracks[0].notes[0]"},
        BadRecipe{"a track sweep with no start pitch", Track({{"to", 300}}), "tracks[0].to"},
        BadRecipe{"a note list holding a number", Track({{"notes", {"C4", 5}}}), "tracks[0].notes[1]"},
        BadRecipe{"endless tiny notes",
                  {{"beats", 400}, {"tempo", 400}, {"tracks", {{{"notes", "C4:0.01"}}}}},
                  "tracks[0]: too many notes"}),
    [](const auto& info) { return TestName(info.param.why); });

TEST(SoundRecipe, LoadNamesTheFileWhenItCannotBeUsed) {
    auto dir = std::filesystem::temp_directory_path() / "mumbo_sound_recipe_test";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the cut-off JSON is on disk
    // before it is loaded.
    std::ofstream(dir / "torn.json") << "{\"voices\": [";
    EXPECT_THAT([&] { SoundRecipe::Load(dir / "torn.json"); },
                ::testing::ThrowsMessage<AssetError>(HasSubstr("torn.json")));
    EXPECT_THAT([&] { SoundRecipe::Load(dir / "absent.json"); },
                ::testing::ThrowsMessage<AssetError>(HasSubstr("absent.json")));
    std::filesystem::remove_all(dir);
}

// The shipped samples are what designers copy from: each must load and sound, and the music must loop
// without a click at the seam.
TEST(SoundRecipe, ShippedSamplesLoadAndSound) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(MUMBO_ASSET_DIR) / "sounds")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        SoundRecipe r = SoundRecipe::Load(entry.path());
        Pcm pcm = Synthesize(r, kRate);
        // About a tenth of full scale, enough to tell a sound from near silence.
        EXPECT_GT(Loudest(pcm), 3000);
        if (!r.loop) continue;

        int steepest = 0;
        // Stepping by the channel count compares neighbouring frames of the same channel.
        for (size_t i = pcm.channels; i < pcm.samples.size(); ++i)
            steepest = std::max(steepest, std::abs(pcm.samples[i] - pcm.samples[i - pcm.channels]));
        for (int c = 0; c < pcm.channels; ++c) {
            // On repeat the last frame is followed by the first, so their difference is the jump
            // heard at the seam. With a steepest step of 2000 inside the clip, 500 is still
            // accepted.
            int seam = std::abs(pcm.samples[c] - pcm.samples[pcm.samples.size() - pcm.channels + c]);
            EXPECT_LE(seam, steepest / 4) << "channel " << c;
        }
    }
    SoundRecipe music =
        SoundRecipe::Load(std::filesystem::path(MUMBO_ASSET_DIR) / "sounds" / "music_loop.json");
    EXPECT_TRUE(music.loop);
    EXPECT_NEAR(music.length, 8.0, 0.5);
}

}  // namespace
}  // namespace platform
