#include "run/Paralax.h"

namespace run {

using platform::Vector3;

MUMBO_COMPONENT(Paralax);

namespace {
constexpr float kLayerDepth = 20;
}

void Paralax::Awake() {
    const Vector3 own = transform().position();
    StartParalxPos = {own.x, own.y, Camera->transform.position().z};
}

void Paralax::Start() {
    StartRoutine(TakeStartPosition());
}

// A frame late, once the run has put the camera at the start of the shaft.
platform::Routine Paralax::TakeStartPosition() {
    co_await platform::NextFrame();
    StartPos = Camera->transform.position();
    _update = true;
}

void Paralax::Update() {
    if (!_update) return;
    const Vector3 target = Camera->transform.position() + StartParalxPos;
    const Vector3 p = Vector3::Lerp(StartPos, target, ParalaxPower);
    transform().SetPosition({p.x, p.y, kLayerDepth});
}

}  // namespace run
