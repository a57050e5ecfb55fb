#pragma once
// The music switch: shows "Music ON" / "Music OFF" and turns the mixer's "VolumeBG" fully up or down.
// The stored switch reaches the mixer only when this is created or flipped.
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace ui {

class MusicSettings : public platform::Component {
  public:
    platform::Ref<platform::Text> txt;
    platform::AudioMixer Mixer;

    void Awake() override;
    /// Turns the stored music switch over and shows and applies the new state.
    void Flip();

    template <class V>
    void Fields(V& v) {
        v("txt", txt);
        v("Mixer", Mixer);
    }
    template <class V>
    static void Methods(V& v) {
        v("Flip", &MusicSettings::Flip);
    }

  private:
    void Apply();
};

}  // namespace ui
