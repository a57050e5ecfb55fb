#pragma once
// Rendering a checked sound recipe into plain 16-bit PCM for the mixer. Reading and checking the recipe is
// SoundRecipe.h's part; this one only turns voices into samples.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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

    /// Sample frames (one sample a channel each).
    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    /// Length in seconds.
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0; }
};

class VoiceCursor;

/// A recipe's samples in order, a block at a time, for sounds too long to hold whole (the music): the same
/// samples as Synthesize, looping without a seam, in memory the size of a block and the voices' state.
class SoundStream {
  public:
    /// Frames mixed at a time.
    static constexpr size_t kBlockFrames = 1024;

    /// `level` is the factor that brings the mix to the recipe's peak, as Level() finds it. Throws
    /// std::invalid_argument like Synthesize for a sample rate out of range.
    SoundStream(const SoundRecipe& recipe, int sampleRate, double level);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    /// The factor for the recipe's peak. It depends on the loudest moment, so this mixes the whole sound
    /// once, a block at a time, keeping nothing.
    static double Level(const SoundRecipe& recipe, int sampleRate);

    /// Fills `out` (interleaved channels, a whole number of frames) with the next samples. A looping sound
    /// starts over at its end; after the end of any other comes silence.
    void Read(std::span<int16_t> out);
    /// Moves to a frame: modulo the length for a loop, else at most the end.
    void Seek(size_t frame);
    /// The frame the next Read starts at.
    size_t position() const { return position_; }
    /// The sound's length in frames.
    size_t frames() const { return frames_; }
    /// 1 for mono, 2 for stereo.
    int channels() const { return recipe_.channels; }
    /// The factor the samples are scaled by, so the peak is the recipe's.
    double level() const { return level_; }

  private:
    friend Pcm Synthesize(const SoundRecipe& recipe, int sampleRate);
    // Adds frames from..from+n of the mix (n = mix.size() / channels, within the length) into `mix`.
    void MixInto(size_t from, std::span<float> mix);

    SoundRecipe recipe_;
    int sampleRate_;
    size_t frames_;
    double level_;
    size_t position_ = 0;
    std::vector<float> mix_;
    std::vector<std::vector<std::unique_ptr<VoiceCursor>>> laps_;  // a voice's cursor for each lap
};

/// Samples a voice lasts at the rate (at least one).
size_t VoiceFrames(const SoundVoice& v, int sampleRate);

/// Bumped whenever synthesis changes the samples it makes, so that no sound kept from before is heard.
constexpr uint64_t kSynthesisVersion = 1;
/// What identifies the recipe's samples at the rate (and its level, for a stream) in the render cache.
uint64_t SamplesKey(const SoundRecipe& recipe, int sampleRate);
uint64_t LevelKey(const SoundRecipe& recipe, int sampleRate);

/// Renders the recipe. `sampleRate` must be 8000..192000, else std::invalid_argument.
Pcm Synthesize(const SoundRecipe& recipe, int sampleRate = 44100);

/// Parses and renders in one step. Throws AssetError on a bad recipe.
Pcm SynthesizeSound(const nlohmann::json& recipe, int sampleRate = 44100, const std::string& name = "sound");

}  // namespace platform
