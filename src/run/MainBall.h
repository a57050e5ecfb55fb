#pragma once
// The player's ball: taps arm it, then kick it up, squash it and grow it while the hazards shrink. It
// remembers the lowest point it reached, dies on a hazard, can be revived after a rescue video, stops at
// the finish and can dash downwards untouchable for a while.
#include "collection/SpriteBallsSO.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/data/DataAsset.h"
#include "platform/data/FieldRange.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Animator.h"
#include "rewards/SpeedUp.h"
#include "run/HazardReach.h"

namespace level {
class GenerateLevel;
}

namespace sound {
class SoundManager;
}

namespace run {

class GamePlayHandler;
class CameraFollow;

class MainBall : public platform::Component, public rewards::PowerUpTaker {
  public:
    using Needs = platform::Needs<platform::Rigidbody2D, platform::CircleCollider2D, platform::Animator>;
    static inline platform::Ref<MainBall> instance;

  private:
    platform::Ref<platform::Rigidbody2D> _rig;

  public:
    float PowerForMoveUp = 1;
    /// The visual child: squashed by a jump, hidden at the finish.
    platform::Ref<platform::SceneObject> Img;
    platform::Ref<level::GenerateLevel> GenerateLevel;

  private:
    float startGravity = 0;

  public:
    platform::Ref<run::GamePlayHandler> GamePlayHandler;
    platform::Ref<run::CameraFollow> CameraFollow;

  private:
    /// The lowest point so far; only its height counts.
    platform::Vector3 _lastPosition;

  public:
    platform::Ref<platform::SpriteRenderer> MainBallRenderer;
    platform::Asset<collection::SpriteBallsSO> Sprites;
    platform::Ref<sound::SoundManager> soundManager;
    /// Shown while the ball falls fast.
    platform::Ref<platform::SceneObject> trail;
    /// The jump puff.
    platform::Ref<platform::ParticleSystem> part;
    /// The power-up glow.
    platform::Ref<platform::ParticleSystem> Lamp;

  private:
    platform::Ref<platform::CircleCollider2D> coll;
    platform::Ref<platform::Animator> anim;

  public:
    /// Per-frame control runs only while this is true.
    bool _active = true;

  private:
    bool IsInvisable = false;
    bool _canLose = false;
    bool FirstTap = false;

  public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(platform::SceneObject& other) override;
    void OnDisable() override;

    /// The first tap arms the ball (gravity, collider, trail); every later one jumps it.
    void Jump();
    /// A hazard's contact. The colours are the hazard's; the ball has no use for them.
    void TouchObstacle(platform::Color start, platform::Color end);
    /// Stops and hides the ball at the finish; from then on nothing can kill it.
    void Finish();
    /// Revives the ball where it died; the next tap but one after 0.1 s arms it again.
    void Continue();
    /// Plays the power-up glow at the ball.
    void LampAnim() override;
    /// Dashes `Distance` world units down in one second, untouchable until two seconds after.
    void MoveDown(float Distance);
    void StartSmaller();

    /// The highest the ball's centre can ever climb from where it is now: taps are taken up to 5 units
    /// above its lowest point so far, a jump lifts it no further than its speed lets gravity allow, and
    /// a pause trigger may jump it once more from wherever it stands. Infinite while it falls with no
    /// gravity to bring it down.
    float HighestReach() const;
    /// The largest its collider can grow to.
    float LargestRadius() const;

    template <class V>
    void Fields(V& v) {
        v("_rig", _rig);
        v("PowerForMoveUp", PowerForMoveUp, platform::kSpeed);
        v("Img", Img);
        v("GenerateLevel", GenerateLevel);
        v("startGravity", startGravity, platform::kSignedFactor);
        v("GamePlayHandler", GamePlayHandler);
        v("CameraFollow", CameraFollow);
        v("_lastPosition", _lastPosition, platform::kCoordinate);
        v("MainBallRenderer", MainBallRenderer);
        v("Sprites", Sprites);
        v("soundManager", soundManager);
        v("trail", trail);
        v("part", part);
        v("Lamp", Lamp);
        v("coll", coll);
        v("anim", anim);
        v("_active", _active);
        v("IsInvisable", IsInvisable);
        v("_canLose", _canLose);
        v("FirstTap", FirstTap);
    }
    template <class V>
    static void Methods(V& v) {
        v("MoveDown", &MainBall::MoveDown);
    }

  private:
    friend struct HazardReach;
    struct ReachOfThisFrame {
        long long frame = -1;
        HazardReach reach;
    };
    ReachOfThisFrame hazardReach_;

    platform::Routine RecordStartPosition();
    void Animation();
    void Increase();
    void Hit(platform::Color start, platform::Color end);
    platform::Routine Hit_Delay();
    void InvisibleDisable();
    void SetFirstTapFalse();
};

}  // namespace run
