#include "rewards/Spinner.h"

#include "platform/core/ClassWide.h"
#include "platform/core/ComponentRegistry.h"

namespace rewards {

MUMBO_COMPONENT(Spinner);
MUMBO_CLASS_WIDE("Spinner.instance", &Spinner::instance);

void Spinner::Awake() {
    instance = this;
}

}  // namespace rewards
