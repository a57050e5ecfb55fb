#include "run/CameraFollow.h"

#include "options/Accessibility.h"

#include "platform/core/Time.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/services/CameraDriver.h"
#include "platform/tween/Tween.h"

namespace run {

using platform::Vector3;

MUMBO_COMPONENT(CameraFollow);

namespace {
constexpr float kShakeSeconds = 0.3f;
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90;
}  // namespace

void CameraFollow::OnEnable() {
    startZ = transform().position().z;
}

void CameraFollow::Update() {
    if (_ignore) return;
    auto* driver = gameObject().GetComponent<platform::CameraDriver>();
    const Vector3 ball = _follow->transform.position();
    if (ball.y > LowestPos->transform.position().y) {
        const Vector3 camera = transform().position();
        // The run places the ball at the top of its shaft on the first frame, before this runs: the view
        // starts there instead of panning up from wherever the scene left the camera.
        const float share = _placed ? platform::Time::deltaTime() * Speed : 1;
        _placed = true;
        const Vector3 p = Vector3::Lerp(camera, ball, share);
        // The depth stays where it was, whatever depth the ball has.
        transform().SetPosition({p.x, p.y, startZ});
        if (driver) driver->SetEnabled(true);
    } else {
        if (driver) driver->SetEnabled(false);
    }
}

void CameraFollow::Shake() {
    if (options::Accessibility::ReducedMotion()) return;  // the player asked for a still screen
    _ignore = true;
    platform::Ref<platform::CameraDriver> driver = gameObject().GetComponent<platform::CameraDriver>();
    if (driver) driver->SetEnabled(false);
    const Vector3 before = transform().position();
    platform::tween::ShakePosition(transform(), kShakeSeconds, kShakeStrength, kShakeVibrato,
                                   kShakeRandomness, false, true)
        .OnComplete([this, before, driver] {
            transform().SetPosition(before);
            if (driver) driver->SetEnabled(true);
            _ignore = false;
        });
}

}  // namespace run
