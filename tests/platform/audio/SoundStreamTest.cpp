/*
 * Checks that a sound streamed in pieces matches, sample for sample, the same recipe rendered
 * whole. Recipes are parsed from JSON or loaded from an asset, `Synthesize` gives the reference
 * samples, and a `SoundStream` made from the same recipe, rate and level is read through
 * `ReadInPieces`. One test reads on past the end at several piece sizes. The other moves the
 * stream with `Seek` and expects the looped reference to go on from there.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/audio/SoundRecipe.h"
#include "platform/audio/SoundSynthesis.h"
#include "platform/data/AssetFolder.h"

namespace platform {
namespace {

using nlohmann::json;

constexpr int kRate = 8000;  // low, so whole laps stay quick to make

// Recipes whose edges a stream must get right: tails wrapping over the seam, a voice longer than the loop
// itself (it wraps twice), a sound that ends with a voice still sounding, panned stereo.
const json kLoopWithTails = {{"channels", 2},
                             {"length", 0.5},
                             {"loop", true},
                             {"voices",
                              {{{"frequency", "A4"}, {"start", 0.4}, {"duration", 0.3}, {"pan", -0.6}},
                               {{"wave", "noise"}, {"start", 0.1}, {"duration", 1.2}, {"lowpass", 900}},
                               {{"wave", "saw"}, {"frequency", 220}, {"to", 440}, {"duration", 0.2}}}}};
const json kEndsWhileSounding = {
    {"length", 0.3},
    {"voices",
     {{{"wave", "square"}, {"frequency", {"C4", "E4"}}, {"duration", 0.5}},
      {{"wave", "triangle"}, {"frequency", 330}, {"start", 0.2}, {"duration", 0.05}}}}};

struct Named {
    const char* name;
    SoundRecipe recipe;
};

std::vector<Named> Recipes() {
    return {{"loop with tails", SoundRecipe::Parse(kLoopWithTails, "tails")},
            {"ends while sounding", SoundRecipe::Parse(kEndsWhileSounding, "ends")},
            {"the menu music", SoundRecipe::Load(AssetFolder::File("sounds/music_loop.json"))}};
}

// What a stream read in pieces of `piece` frames gives over `frames` frames.
std::vector<int16_t> ReadInPieces(SoundStream& stream, size_t frames, size_t piece) {
    const size_t ch = static_cast<size_t>(stream.channels());
    std::vector<int16_t> out(frames * ch);
    // The last piece is cut to what is left: 10 frames in pieces of 7 are read as 7 and then 3, so
    // the spans never run past `out`.
    for (size_t at = 0; at < frames; at += piece) {
        const size_t n = std::min(piece, frames - at);
        stream.Read(std::span(out).subspan(at * ch, n * ch));
    }
    return out;
}

TEST(SoundStream, SamplesAreTheWholeRendersPieceByPieceOverAndOverAgain) {
    for (const Named& r : Recipes()) {
        const Pcm whole = Synthesize(r.recipe, kRate);
        const size_t ch = static_cast<size_t>(whole.channels), frames = whole.Frames();
        // One frame at a time is the smallest read there is, and a read longer than a block has to
        // carry on over a block's edge within one call.
        for (const size_t piece : {size_t{1}, size_t{7}, SoundStream::kBlockFrames + 333}) {
            SoundStream stream(r.recipe, kRate, SoundStream::Level(r.recipe, kRate));
            const size_t heard = frames * 5 / 2;  // two and a half times through
            const std::vector<int16_t> got = ReadInPieces(stream, heard, piece);
            size_t wrong = 0, firstWrong = 0;
            for (size_t i = 0; i < got.size(); ++i) {
                const size_t frame = i / ch;
                // Interleaved samples are compared by frame: in stereo, sample `2 * frames + 1` is
                // the right channel of frame 0 again for a loop, while a sound that does not loop
                // must give zeros from there on.
                const int16_t expected = r.recipe.loop    ? whole.samples[(frame % frames) * ch + i % ch]
                                         : frame < frames ? whole.samples[i]
                                                          : 0;
                if (got[i] != expected && wrong++ == 0) firstWrong = i;
            }
            EXPECT_EQ(wrong, 0u) << r.name << ", read " << piece << " frames at a time: first at sample "
                                 << firstWrong;
        }
    }
}

TEST(SoundStream, ASeekPlaysOnFromThatFrame) {
    const SoundRecipe recipe = SoundRecipe::Parse(kLoopWithTails, "tails");
    const Pcm whole = Synthesize(recipe, kRate);
    const size_t frames = whole.Frames();
    SoundStream stream(recipe, kRate, SoundStream::Level(recipe, kRate));
    ReadInPieces(stream, frames / 2, 100);  // the voices' cursors are somewhere in the middle now
    // From `frames - 3` the 40 frames read cross the seam after three, 5 is a jump backwards, and
    // `frames + 17` lies past the end and must land on frame 17.
    for (const size_t to : {frames - 3, size_t{5}, frames + 17}) {
        stream.Seek(to);
        const std::vector<int16_t> got = ReadInPieces(stream, 40, 40);
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], whole.samples[((to + i / 2) % frames) * 2 + i % 2])
                << "seek to " << to << ", sample " << i;
    }
}

}  // namespace
}  // namespace platform
