#include "panels/EnableAfterSec.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/tween/Tween.h"

namespace panels {

MUMBO_COMPONENT(EnableAfterSec);

void EnableAfterSec::OnEnable() {
    // The wait is a tween on the target itself, so it is the target's life, not the holder's, that
    // ends it; killing it uncompleted is what restarts the second.
    platform::tween::Kill(*Enable, false);
    Enable->SetActive(false);
    platform::Ref<platform::SceneObject> target = Enable;
    platform::tween::Scale(Enable->transform, platform::Vector3::One(), 1)
        .SetUpdate(platform::UpdateType::Independent)
        .OnComplete([target] { target->SetActive(true); });
}

}  // namespace panels
