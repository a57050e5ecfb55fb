#pragma once
// A launcher on a wall line: fires one hazard ball across the shaft, a short while after it is made or on
// the player's first release. In endless mode it also hurries its hazard along, up to a cap. It costs a
// frame nothing while it waits for its timer and once its hazard has gone.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/FieldRange.h"
#include "platform/data/Template.h"
#include "platform/physics/Rigidbody2D.h"

namespace level {

class SpawnWallBalls : public platform::Component {
  public:
    /// Firing direction and strength along x; clamped to [-1, 1] it is also the spawn offset, taken to
    /// the opposite side.
    float Direction = 1;
    /// Half of it is the wait before firing, in seconds.
    float Delay = 2;
    /// The hazard ball.
    platform::Template Prefab;
    /// Fired hazards are placed under it.
    platform::Ref<platform::SceneObject> Parent;

  private:
    platform::Ref<platform::Rigidbody2D> _rig;

  public:
    /// Fire on the player's first release instead of on the timer.
    bool startOnTap = false;

  private:
    bool _wasSpawn = false;

  public:
    void Start() override;
    void Update() override;
    /// Fires the hazard ball.
    void Spawn();

    template <class V>
    void Fields(V& v) {
        v("Direction", Direction, platform::kSignedFactor);
        v("Delay", Delay, platform::kSeconds);
        v("Prefab", Prefab);
        v("Parent", Parent);
        v("_rig", _rig);
        v("startOnTap", startOnTap);
        v("_wasSpawn", _wasSpawn);
    }

  private:
    static constexpr float kEndlessSpeedCap = 2;

    platform::Routine SpawnAfterDelay();
    void SpawnOnFirstRelease();
    void SpeedUpInEndless();
    /// Out of the frame until it fires, and for good once its hazard has gone.
    void RestWhileIdle();
};

}  // namespace level
