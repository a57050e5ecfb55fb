#pragma once
// Small components of the demo scene that show the engine's pieces at work together in a window: a ball
// that keeps falling through a sensor, two sensors that meet, a button with a sound, a radial fill.
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace demo {

/// Puts its object back at the top once it has fallen out of view, so the fall repeats.
class Respawner : public platform::Component {
  public:
    float Top = 6;
    float Bottom = -9;
    int Respawns = 0;

    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("Top", Top);
        v("Bottom", Bottom);
        v("Respawns", Respawns);
    }
};

/// A sensor that bursts its particles whenever something enters it.
class BurstOnEnter : public platform::Component {
  public:
    platform::Ref<platform::ParticleSystem> Burst;
    int Entries = 0;

    void OnTriggerEnter2D(platform::SceneObject& other) override;

    template <class V>
    void Fields(V& v) {
        v("Burst", Burst);
        v("Entries", Entries);
    }
};

/// Moved by code every frame, back and forth along x.
class Drifter : public platform::Component {
  public:
    float Amplitude = 2;
    float Speed = 1.5f;

    void Start() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("Amplitude", Amplitude);
        v("Speed", Speed);
        v("_centerX", centerX_);
    }

  private:
    float centerX_ = 0;
};

/// Lights up in a flash colour on every contact and fades back.
class FlashOnTouch : public platform::Component {
  public:
    platform::Color FlashColor{1, 0.9f, 0.2f, 1};
    float FadeSeconds = 0.5f;
    int Touches = 0;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(platform::SceneObject& other) override;

    template <class V>
    void Fields(V& v) {
        v("FlashColor", FlashColor);
        v("FadeSeconds", FadeSeconds);
        v("Touches", Touches);
    }

  private:
    platform::Color rest_;
    float flash_ = 0;
};

/// A button's target: plays a sound and counts the clicks on a label.
class SoundButton : public platform::Component {
  public:
    platform::Ref<platform::AudioSource> Source;
    platform::Ref<platform::Text> Label;
    int Clicks = 0;

    void Click();

    template <class V>
    void Fields(V& v) {
        v("Source", Source);
        v("Label", Label);
        v("Clicks", Clicks);
    }
    template <class V>
    static void Methods(V& v) {
        v("Click", &SoundButton::Click);
    }
};

/// Runs an image's fill from empty to full again and again, with the percentage on a label.
class FillCycler : public platform::Component {
  public:
    platform::Ref<platform::Image> Fill;
    platform::Ref<platform::Text> Label;
    float Period = 3;

    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("Fill", Fill);
        v("Label", Label);
        v("Period", Period);
    }
};

}  // namespace demo
