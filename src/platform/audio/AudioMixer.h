#pragma once
// The game's audio mixer: exposed parameters in decibels, each driving the volume of one group of
// channels (a source joins a group through its `mixerGroup`). There is one mixer a process and every
// handle refers to it, so a value set holds through scene loads for the rest of the process.
//
// Designer data, assets/mixer.json (optional; without it the mixer below is built in):
//   {
//     "name": "Main",
//     "parameters": {
//       "VolumeBG":  { "group": "Music", "decibels": 0 },
//       "VolumeSFX": { "group": "SFX",   "decibels": 0 }
//     }
//   }
// "decibels" is the starting value (default 0). Any object may carry a "comment".
#include <string>
#include <vector>

#include "platform/data/FieldCodec.h"

namespace platform {

class AudioMixer {
  public:
    /// At or below this the group is silent: its gain is exactly 0.
    static constexpr float kSilentDecibels = -80;
    /// The loudest a parameter goes; values set are held within kSilentDecibels..kLoudestDecibels.
    static constexpr float kLoudestDecibels = 20;

    /// No mixer: a designer field left empty. Using it throws MissingReference.
    AudioMixer() = default;
    /// The game's mixer, read from assets/mixer.json on first use. A broken file throws AssetError.
    static AudioMixer Main();

    /// Whether it is a mixer (a field left empty is none).
    bool valid() const { return valid_; }
    /// The same as valid().
    explicit operator bool() const { return valid_; }
    /// The mixer's name, as fields and the state dump write it.
    const std::string& name() const;

    /// Sets an exposed parameter, in decibels (0 full, -80 silent). False, and nothing changes, for a
    /// parameter the mixer does not expose.
    bool SetFloat(const std::string& parameter, float decibels) const;
    /// The parameter's value in decibels; false for a parameter the mixer does not expose.
    bool GetFloat(const std::string& parameter, float& decibels) const;
    /// Linear gain of a group: the product of the gains of the parameters driving it; 1 for a group no
    /// parameter drives (such as the empty group).
    float GroupGain(const std::string& group) const;
    /// A fade of a group, linear 0..1 (1 unless set), multiplied into its gain beside the parameters, so a
    /// fade never changes what a switch set: the music going quiet under the pause panel.
    void SetGroupFade(const std::string& group, float gain) const;
    float GroupFade(const std::string& group) const;
    /// Groups the parameters drive, in the order of the parameters' names.
    std::vector<std::string> Groups() const;

    /// Linear gain of a level in decibels: 10^(dB/20), exactly 0 at or below -80 dB.
    static float DecibelsToGain(float decibels);
    /// Reads the designer data again and takes its starting values. For tests and tools.
    static void Reset();

    bool operator==(const AudioMixer& other) const { return valid_ == other.valid_; }

  private:
    explicit AudioMixer(bool valid) : valid_(valid) {}
    void Check() const;
    bool valid_ = false;
};

/// A mixer field names the mixer ("Main"), or is null for none.
template <>
struct FieldCodec<AudioMixer> {
    static void Read(const nlohmann::json& j, AudioMixer& v, JsonFieldReader& r);
    static nlohmann::json Write(const AudioMixer& v, JsonFieldWriter&);
};

}  // namespace platform
