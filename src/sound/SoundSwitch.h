#pragma once
// What the music and the sound-effects switches share: a stored switch shown as "... ON" / "... OFF" on a
// label and applied to one mixer parameter, fully up or down. The stored switch reaches the mixer at
// start-up (each kind's `ApplyStored`), and again when the switch is created or flipped.
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace sound {

class SoundSwitch : public platform::Component {
  public:
    /// The labels, the mixer parameter and the stored switch of one kind of sound.
    struct Kind {
        const char* onText;
        const char* offText;
        const char* parameter;
        bool (*isOn)();
        void (*setOn)(bool);
    };

    platform::Ref<platform::Text> txt;
    platform::AudioMixer Mixer;

    void Awake() override;
    /// Turns the stored switch over and shows and applies the new state.
    void Flip();

    template <class V>
    void Fields(V& v) {
        v("txt", txt);
        v("Mixer", Mixer);
    }

  protected:
    explicit SoundSwitch(const Kind& kind) : kind_(kind) {}
    /// Sets the kind's mixer parameter from its stored switch: fully up or down.
    static void ApplyTo(const Kind& kind, const platform::AudioMixer& mixer);

  private:
    void Apply();
    const Kind& kind_;
};

}  // namespace sound
