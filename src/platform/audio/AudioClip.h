#pragma once
// A sound clip: a light, copyable handle to PCM synthesised from a recipe, known by name. No sound files
// ship with the game; each clip is read from assets/sounds/NAME.json the first time it is asked for and
// shared by every handle after that. Reading is cheap and tells the clip's length; the samples are made
// only when something wants to hear them (the device, a tool, a test), once per clip, or ahead of time on
// a worker thread once a device is open. Headless, without a device, no clip is ever synthesised. Long
// clips (the music) are never held whole on the device: they are streamed, mixed a block at a time as they
// play; ahead of time only their level is found.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/SoundSynthesis.h"
#include "platform/data/FieldCodec.h"

namespace platform {

class AudioClip {
  public:
    /// Clips are rendered at the rate the device is opened with, so they play without resampling.
    static constexpr int kSampleRate = 44100;
    /// Clips longer than this are streamed to the device instead of being held whole.
    static constexpr double kStreamedSeconds = 5;

    /// No clip: plays nothing.
    AudioClip() = default;

    /// The clip read from `assets/sounds/NAME.json`. A missing or broken recipe throws AssetError naming
    /// the clip. Safe to call from a loading thread; the recipe is read once per process.
    static AudioClip Load(const std::string& name);
    /// Reads the clip ahead of time (the scene loader calls this while a scene is prepared) and, while
    /// clips are rendered ahead, queues its samples for the worker thread, so the first Play does not
    /// stall a frame. Throws like Load.
    static void Warm(const std::string& name);
    /// Whether warmed clips are synthesised on the worker thread: on while a sound device is open.
    static void RenderAhead(bool on);
    /// A clip made in code from a recipe object, known by `name` from then on (Load finds it), replacing
    /// any clip of that name. Throws AssetError on a broken recipe.
    static AudioClip FromRecipe(const std::string& name, const nlohmann::json& recipe);
    /// Forgets every clip made so far; handles already given out keep working. For tests and tools.
    static void ForgetAll();

    /// Whether it holds a clip (a field left empty holds none).
    bool valid() const { return data_ != nullptr; }
    /// The same as valid().
    explicit operator bool() const { return valid(); }
    /// The name, or an empty text for no clip.
    const std::string& name() const;
    /// Length in seconds; 0 for no clip.
    double length() const;
    /// The samples, synthesised on the first call (or waited for while the worker makes them); empty for
    /// no clip.
    const Pcm& pcm() const;
    /// Whether the samples have been made yet.
    bool rendered() const;

    /// Whether the device streams this clip (it is longer than kStreamedSeconds).
    bool streamed() const;
    /// Has what playing needs (the samples, or a streamed clip's level) made on the worker thread.
    void PrepareAhead() const;
    /// A stream of the clip from its start once its level is known (else nullptr, and nothing waits); nullptr
    /// for a clip that is not streamed. Safe on the device's thread.
    std::unique_ptr<SoundStream> StreamIfReady() const;
    /// A stream of any clip from its start, finding its level first if need be. For tools and tests.
    std::unique_ptr<SoundStream> Stream() const;

    /// The same clip: both handles share one synthesised sound (or both are no clip).
    bool operator==(const AudioClip& other) const { return data_ == other.data_; }

    struct Data;

  private:
    explicit AudioClip(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
    std::shared_ptr<const Data> data_;
};

/// A clip field names the clip, or is null for none.
template <>
struct NamedAsset<AudioClip> {
    static constexpr const char* kKind = "a sound clip";
};

}  // namespace platform
