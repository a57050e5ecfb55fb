#pragma once
// The hazard ball: drifts under physics, pulses, takes the hammer size as its scale, and kills the ball
// on contact. Once it can no longer meet the ball nor be seen (HazardReach), it leaves the scene: past
// the view's side and moving away, or far above where the ball can climb, it would only cost frames.
// A change of the settings reaches it on the next frame (colours, pulse).
#include "options/Accessibility.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/FieldRange.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"

namespace run {

class DeadTrigger : public platform::Component {
  private:
    platform::Vector3 _startScale;
    platform::Ref<platform::SpriteRenderer> _renderer;

  public:
    using Needs = platform::Needs<platform::SpriteRenderer>;
    /// Both colours go to the ball on contact; `startColor` becomes the sprite's own colour on the
    /// hazard's second frame.
    platform::Color endColor;
    platform::Color startColor;

    /// Off, every hazard stays until its scene goes (what a test compares against to show that the
    /// hazards that leave change nothing).
    static inline bool retiring = true;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(platform::SceneObject& other) override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("_startScale", _startScale, platform::kSignedFactor);
        v("_renderer", _renderer);
        v("endColor", endColor);
        v("startColor", startColor);
    }

  private:
    platform::Routine StartPulse();
    void WearColours();
    void Pulse(bool on);
    // What the settings made of the hazard, followed frame by frame.
    options::SettingsWatch _settings;
    bool _started = false, _pulsing = false, _wearsSafe = false;
    platform::Sprite _ownSprite;
    platform::Color _ownColor;
    /// Whether it can still meet the ball or come into view, going on as it goes.
    bool StillMatters();
    static constexpr const char* kSafeSprite = "shaft_hazard_safe";
    /// The pulse swells the hammer size by up to this.
    static constexpr float kPulse = 1.2f;

    platform::Ref<platform::Rigidbody2D> _body;
    /// The larger of its collider's radius and half its picture, at a scale of one; unknown below 0.
    float _extent = -1;
};

}  // namespace run
