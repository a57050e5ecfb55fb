#include "run/MainBall.h"

#include <algorithm>
#include <limits>

#include "collection/UnlockBallsData.h"
#include "level/GenerateLevel.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/ClassWide.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/render/TrailRenderer.h"
#include "platform/tween/Tween.h"
#include "progress/GameManager.h"
#include "rewards/BingoBoard.h"
#include "run/CameraFollow.h"
#include "run/GamePlayHandler.h"
#include "sound/SoundManager.h"

namespace run {

using platform::Vector3;

MUMBO_COMPONENT(MainBall);
MUMBO_CLASS_WIDE("MainBall.instance", &MainBall::instance);

namespace {
constexpr float kPuffRaise = 0.1f;       // effects start just above the ball's centre
constexpr float kIgnoreTapsAbove = 5;    // world units above the lowest point
constexpr float kFastFall = -3;          // vertical speed from which the trail shows
constexpr float kTrailNarrower = 0.15f;  // the trail's head is a little narrower than the ball
constexpr float kMaxGrowScale = 5;
constexpr float kGrowStep = 0.05f;
constexpr float kGrowSeconds = 0.2f;
constexpr float kHammerShrink = 0.03f;
constexpr float kDashSeconds = 1;
constexpr double kDashGraceSeconds = 2;
constexpr double kReviveArmDelay = 0.1;
}  // namespace

void MainBall::Awake() {
    instance = this;
    MainBallRenderer->sprite = Sprites->Skin(collection::UnlockBallsData::Instance().currentBall);
    _rig = gameObject().GetComponent<platform::Rigidbody2D>();
    startGravity = _rig->gravityScale;
    _rig->gravityScale = 0;  // hangs still until the arming tap
    transform().localScale = Vector3::Uniform(0.5f);
    coll = gameObject().GetComponent<platform::CircleCollider2D>();
    coll->SetEnabled(false);
    trail->SetActive(false);
    anim = gameObject().GetComponent<platform::Animator>();
}

void MainBall::Start() {
    StartRoutine(RecordStartPosition());
}

// The run handler places the ball on its own first frame, so the start is taken one frame later.
platform::Routine MainBall::RecordStartPosition() {
    co_await platform::NextFrame();
    _lastPosition = transform().position();
}

void MainBall::Update() {
    if (!_active || IsInvisable) return;
    if (_canLose) platform::Input::SetFieldInPlay();  // Space and a controller's A stay the taps
    const Vector3 position = transform().position();
    if (_lastPosition.y > position.y) _lastPosition = position;
    // Far above its lowest point the ball ignores taps, so it cannot be kept climbing for ever.
    if (position.y - _lastPosition.y > kIgnoreTapsAbove) return;

    if (platform::Input::GetMouseButtonDown(0)) Jump();

    if (_rig->velocity().y <= kFastFall) {
        anim->Play("PlayerDown");
        trail->SetActive(true);
    } else {
        trail->SetActive(false);
    }
    if (auto* ribbon = trail->GetComponent<platform::TrailRenderer>())
        ribbon->startWidth = transform().localScale.x - kTrailNarrower;
}

float MainBall::HighestReach() const {
    const platform::PhysicsSystem* physics = platform::PhysicsSystem::Of(gameObject().world());
    const float fall = physics ? -physics->gravity().y * startGravity : 0;
    const float y = transform().position().y;
    if (fall <= 0) return std::numeric_limits<float>::infinity();
    // Box2D's steps take the ball up by at most its climb in the continuous fall, plus one step's worth.
    const float speed = PowerForMoveUp / _rig->mass;
    const float jump = speed * speed / (2 * fall) + speed * static_cast<float>(platform::Time::kFixedStep);
    return std::max(y, _lastPosition.y + kIgnoreTapsAbove) + 2 * jump;
}

float MainBall::LargestRadius() const {
    return coll->radius * std::max(transform().lossyScale().x, kMaxGrowScale + kGrowStep);
}

void MainBall::Jump() {
    part->transform().SetPosition(transform().position() + Vector3{0, kPuffRaise, 0});
    part->Play();
    _canLose = true;
    _rig->gravityScale = startGravity;
    _rig->SetVelocity({0, 0});
    if (FirstTap) {
        _rig->AddForce({0, PowerForMoveUp}, platform::ForceMode2D::Impulse);
        Animation();
        Increase();
        progress::GameManager::Instance->SizeOfHammer -= kHammerShrink;
        anim->Play("PlayerTap");
    } else {
        // The arming tap only lets the ball fall.
        FirstTap = true;
        coll->SetEnabled(true);
        trail->SetActive(true);
    }
}

void MainBall::Animation() {
    platform::Transform& visual = Img->transform;
    platform::tween::Kill(visual, true);
    visual.localScale = Vector3::One();
    const collection::BallSettings& s = Sprites->BallSettings;
    platform::tween::NewSequence()
        .Append(platform::tween::Scale(visual, s.FirstScale, s.TransitionSpeed1)
                    .SetLoops(2, platform::LoopType::Yoyo))
        .Append(platform::tween::Scale(visual, s.SecondScale, s.TransitionSpeed2)
                    .SetLoops(2, platform::LoopType::Yoyo))
        .OnComplete([&visual] { visual.localScale = Vector3::One(); });
    sound::SoundManager::instance->JumpSound();
}

void MainBall::Increase() {
    // Tested before the tween, so the last growth may take the ball a little past the limit.
    const Vector3 scale = transform().localScale;
    if (scale.x < kMaxGrowScale)
        platform::tween::Scale(transform(), scale + Vector3::Uniform(kGrowStep), kGrowSeconds);
}

void MainBall::TouchObstacle(platform::Color start, platform::Color end) {
    coll->SetEnabled(false);
    trail->SetActive(false);
    if (!_canLose) return;
    if (!IsInvisable) {
        _rig->gravityScale = 0;
        _rig->SetVelocity({0, 0});
        _active = false;
        Hit(start, end);
        StopAllRoutines();
        StartRoutine(Hit_Delay());
    }
    soundManager->gameOverSFX->Play();
}

void MainBall::Hit(platform::Color, platform::Color) {
    anim->Play("PlayerDie");
    CameraFollow->Shake();
}

platform::Routine MainBall::Hit_Delay() {
    co_await platform::WaitForSeconds(1);
    GamePlayHandler->Hit();
}

void MainBall::Continue() {
    if (transform().localScale.x > 1) transform().localScale = Vector3::One();
    _active = true;
    platform::tween::Kill(Img->transform, false);
    _rig->gravityScale = 0;
    _canLose = false;
    platform::Time::SetTimeScale(1);
    anim->Play("PlayerUp");
    // A tap in the next tenth of a second still jumps; the one after arms the ball again.
    Invoke(&MainBall::SetFirstTapFalse, kReviveArmDelay);
}

// A won level stays won: the ball waits on the finish for the prize wheel while hazards drift through, so
// from here on it can no longer be hit, not even once a dash it arrived in would have ended its grace.
void MainBall::Finish() {
    _rig->gravityScale = 0;
    _rig->SetVelocity({0, 0});
    _active = false;
    _canLose = false;
    coll->SetEnabled(false);
    platform::tween::Kill(transform(), false);
    CancelInvoke(&MainBall::InvisibleDisable);
    Img->SetActive(false);
    soundManager->victorySFX->Play();
}

void MainBall::MoveDown(float Distance) {
    if (!Img->activeSelf() || IsInvisable) return;
    _canLose = false;
    platform::tween::Kill(transform(), true);
    IsInvisable = true;
    _rig->SetVelocity({0, 0});
    platform::tween::MoveY(transform(), transform().position().y - Distance, kDashSeconds).OnComplete([this] {
        IsInvisable = false;
        _rig->SetVelocity({0, 0});
        Img->transform.localScale = Vector3::One();
        _canLose = false;
        Invoke(&MainBall::InvisibleDisable, kDashGraceSeconds);
    });
}

void MainBall::InvisibleDisable() {
    _canLose = true;
}

void MainBall::SetFirstTapFalse() {
    FirstTap = false;
}

void MainBall::LampAnim() {
    Lamp->transform().SetPosition(transform().position() + Vector3{0, kPuffRaise, 0});
    Lamp->Play();
}

void MainBall::StartSmaller() {
    transform().localScale = Vector3::Uniform(0.5f);
}

void MainBall::OnTriggerEnter2D(platform::SceneObject& other) {
    if (!other.CompareTag("Bonus")) return;
    rewards::BingoBoard::Instance->StopBingo();
    if (platform::Transform* parent = other.transform.parent()) platform::Destroy(parent->gameObject());
}

void MainBall::OnDisable() {
    _active = false;
    // During a scene unload the visual may already be gone.
    if (Img) platform::tween::Kill(Img->transform, false);
    platform::tween::Kill(transform(), false);
}

}  // namespace run
