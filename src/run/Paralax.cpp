#include "run/Paralax.h"

#include "platform/data/ComponentRegistry.h"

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

void Paralax::Update() {
    // Taken in the first frame's update, after the run has built the shaft and the camera (created
    // before the layers) has put itself on the ball: the layer is in view from the first frame drawn.
    if (!_update) {
        StartPos = Camera->transform.position();
        _update = true;
    }
    const Vector3 target = Camera->transform.position() + StartParalxPos;
    const Vector3 p = Vector3::Lerp(StartPos, target, ParalaxPower);
    transform().SetPosition({p.x, p.y, kLayerDepth});
}

}  // namespace run
