#pragma once
// Rendering a checked sound recipe into plain 16-bit PCM for the mixer. Reading and checking the recipe is
// SoundRecipe.h's part; this one only turns voices into samples.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/SoundRecipe.h"

namespace platform {

/// 16-bit signed PCM; with two channels the samples interleave left, right.
struct Pcm {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0; }
};

/// Renders the recipe. `sampleRate` must be 8000..192000, else std::invalid_argument.
Pcm Synthesize(const SoundRecipe& recipe, int sampleRate = 44100);

/// Parses and renders in one step. Throws AssetError on a bad recipe.
Pcm SynthesizeSound(const nlohmann::json& recipe, int sampleRate = 44100, const std::string& name = "sound");

}  // namespace platform
