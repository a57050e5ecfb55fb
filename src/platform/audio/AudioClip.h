#pragma once
// A sound clip: a light, copyable handle to PCM synthesised from a recipe, known by name. No sound files
// ship with the game; each clip is read from assets/sounds/NAME.json the first time it is asked for and
// shared by every handle after that. Reading is cheap and tells the clip's length; the samples are made
// only when something wants to hear them (the device, a tool, a test), once per clip, or ahead of time on
// a worker thread once a device is open. Headless, without a device, no clip is ever synthesised.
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

    bool valid() const { return data_ != nullptr; }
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
