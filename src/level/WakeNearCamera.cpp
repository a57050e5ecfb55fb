#include "level/WakeNearCamera.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/render/Camera.h"

namespace level {

MUMBO_COMPONENT(WakeNearCamera);

void WakeNearCamera::CheckFields(platform::JsonFieldReader& r) const {
    if (!Top) r.FailAt("Top", "the launchers wake as the camera nears this marker");
}

// Switched off, a launcher has not started: its clock starts on the first frame it is switched on again.
void WakeNearCamera::Awake() {
    for (SpawnWallBalls* launcher : gameObject().GetComponentsInChildren<SpawnWallBalls>(true)) {
        launcher->SetEnabled(false);
        launchers_.emplace_back(launcher);
    }
}

void WakeNearCamera::Update() {
    const platform::Camera* camera = platform::Camera::main.Get();
    if (!camera || camera->transform().position().y - Top->transform.position().y > Distance) return;
    for (const platform::Ref<SpawnWallBalls>& launcher : launchers_)
        if (launcher) launcher->SetEnabled(true);
    SetEnabled(false);
}

}  // namespace level
