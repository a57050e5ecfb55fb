/*
 * Matches every collider on this object to the wheel each frame: on while a spin is in progress
 * and at rest, off otherwise, including when there is no wheel.
 */
#include "rewards/NeedleTip.h"

#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/physics/Collider2D.h"
#include "rewards/Spinner.h"

namespace rewards {

MUMBO_COMPONENT(NeedleTip);

void NeedleTip::Update() {
    const Spinner* wheel = Spinner::instance.Get();
    const bool resting = wheel && wheel->SpinWheel && wheel->isStoped;
    for (platform::Collider2D* tip : gameObject().GetComponents<platform::Collider2D>())
        if (tip->enabled() != resting) tip->SetEnabled(resting);
}

}  // namespace rewards
