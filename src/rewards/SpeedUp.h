#pragma once
// The power-up pickup: swings sideways in the shaft; touched by the ball it lights the ball's lamp and
// rises into the lucky board's sensor, which it highlights before it goes.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/data/FieldRange.h"

namespace sound {
class SoundManager;
}

namespace rewards {

/// What a pickup asks of what touches it: the ball lights its lamp. The ball implements it, so the pickup,
/// which the level generator places, needs nothing of the run.
class PowerUpTaker {
  public:
    virtual void LampAnim() = 0;

  protected:
    ~PowerUpTaker() = default;
};

class SpeedUp : public platform::Component {
  public:
    /// Not used by the pickup: the level generator keeps launchers clear this far below every pickup.
    float MoveDown = 5;
    platform::Ref<sound::SoundManager> soundManager;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(platform::SceneObject& other) override;

    template <class V>
    void Fields(V& v) {
        v("MoveDown", MoveDown, platform::kCoordinate);
        v("soundManager", soundManager);
        v("MoveUp", MoveUp);
        v("trail", trail);
    }

  private:
    bool MoveUp = false;

  public:
    /// Shown only while the pickup rises.
    platform::Ref<platform::SceneObject> trail;
};

}  // namespace rewards
