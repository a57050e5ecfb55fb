#include "level/SpawnWallBalls.h"

#include <algorithm>

#include "platform/base/Random.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentRegistry.h"
#include "progress/Settings.h"

namespace level {

MUMBO_COMPONENT(SpawnWallBalls);

using platform::Vector2;
using platform::Vector3;

namespace {
Vector2 ClampMagnitude(Vector2 v, float most) {
    const float length = v.Length();
    return length > most ? v * (most / length) : v;
}
}  // namespace

void SpawnWallBalls::Start() {
    StartRoutine(SpawnAfterDelay());
    RestWhileIdle();
}

platform::Routine SpawnWallBalls::SpawnAfterDelay() {
    co_await platform::NextFrame();
    // A little spread, so a row of launchers does not fire as one.
    co_await platform::WaitForSeconds(Delay * 0.5f + platform::Random::Range(0.0f, 0.2f));
    if (!startOnTap) Spawn();
}

void SpawnWallBalls::Update() {
    SpawnOnFirstRelease();
    SpeedUpInEndless();
    RestWhileIdle();
}

void SpawnWallBalls::RestWhileIdle() {
    // Waiting for its timer, or done with its one hazard, a launcher has nothing to do in a frame.
    if ((startOnTap && !_wasSpawn) || _rig) return;
    SetUpdating(false);
}

void SpawnWallBalls::SpawnOnFirstRelease() {
    if (!startOnTap || _wasSpawn || !platform::Input::GetMouseButtonUp(0)) return;
    _wasSpawn = true;
    Spawn();
}

void SpawnWallBalls::SpeedUpInEndless() {
    const float dt = platform::Time::deltaTime();
    if (!_rig || !progress::Settings::IsEndless() || dt <= 0) return;
    // About 2 % a second, so an endless shaft keeps moving however long the player hovers.
    Vector2 v = _rig->velocity() * (1 + dt / 50);
    if (v.Length() > 0.1f) v = ClampMagnitude(v, kEndlessSpeedCap);
    _rig->SetVelocity(v);
}

void SpawnWallBalls::Spawn() {
    Parent->transform.localScale = Vector3::One();
    const Vector3 at = transform().position() + Vector3{-1, 0, 0} * std::clamp(Direction, -1.0f, 1.0f);
    platform::SceneObject& ball = platform::Instantiate(Prefab, at);
    ball.transform.SetParent(&Parent->transform);
    _rig = ball.GetComponent<platform::Rigidbody2D>();
    const int n = platform::Random::Range(4, 8);
    // A push over one physics step, not an impulse: the hazard leaves at force x step / mass.
    _rig->AddForce({Direction * static_cast<float>(n), 0}, platform::ForceMode2D::Force);
    SetUpdating(true);  // to hurry it along
}

}  // namespace level
