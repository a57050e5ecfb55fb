#include "panels/PompAnim.h"

#include "options/Accessibility.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/tween/Tween.h"

namespace panels {

MUMBO_COMPONENT(PompAnim);

void PompAnim::Start() {
    if (options::Accessibility::ReducedMotion()) return;  // the prompt stands still
    platform::tween::Scale(transform(), 1.2f, 0.5f).SetLoops(-1, platform::LoopType::Yoyo);
}

}  // namespace panels
