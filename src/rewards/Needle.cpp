#include "rewards/Needle.h"

#include "platform/core/SceneObject.h"
#include "platform/data/ClassWide.h"
#include "platform/data/ComponentRegistry.h"
#include "rewards/Spinner.h"

namespace rewards {

MUMBO_COMPONENT(Needle);
MUMBO_CLASS_WIDE("Needle.instance", &Needle::instance);

void Needle::Awake() {
    instance = this;
    Check = false;
}

void Needle::OnTriggerEnter2D(platform::SceneObject& other) {
    Spinner& wheel = *Spinner::instance;
    if (!wheel.isStoped || !Check) return;
    wheel.PayFor(other);
    // Whatever it met, this spin is read: an untagged object ends it without a prize.
    Stopped = true;
    Check = false;
}

void Needle::CheckScore() {
    Check = true;
}

}  // namespace rewards
