#pragma once
// The sound-effects switch: shows "SFX ON" / "SFX OFF" and turns the mixer's "VolumeSFX" fully up or
// down. The stored switch reaches the mixer only when this is created or flipped.
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace ui {

class SFXSettings : public platform::Component {
  public:
    platform::Ref<platform::Text> txt;
    platform::AudioMixer Mixer;

    void Awake() override;
    /// Turns the stored sound-effects switch over and shows and applies the new state.
    void Flip();

    template <class V>
    void Fields(V& v) {
        v("txt", txt);
        v("Mixer", Mixer);
    }
    template <class V>
    static void Methods(V& v) {
        v("Flip", &SFXSettings::Flip);
    }

  private:
    void Apply();
};

}  // namespace ui
