#pragma once
// The hazard ball: drifts under physics, pulses, takes the hammer size as its scale, and kills the ball
// on contact.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"

namespace run {

class DeadTrigger : public platform::Component {
  private:
    platform::Vector3 _startScale;
    platform::Ref<platform::SpriteRenderer> _renderer;

  public:
    /// Both colours go to the ball on contact; `startColor` becomes the sprite's own colour on the
    /// hazard's second frame.
    platform::Color endColor;
    platform::Color startColor;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(platform::SceneObject& other) override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        v("_startScale", _startScale);
        v("_renderer", _renderer);
        v("endColor", endColor);
        v("startColor", startColor);
    }

  private:
    platform::Routine StartPulse();
    void WearSafeColours();
    static constexpr const char* kSafeSprite = "shaft_hazard_safe";
};

}  // namespace run
