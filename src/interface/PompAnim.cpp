#include "interface/PompAnim.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/tween/Tween.h"

namespace ui {

MUMBO_COMPONENT(PompAnim);

void PompAnim::Start() {
    platform::tween::Scale(transform(), 1.2f, 0.5f).SetLoops(-1, platform::LoopType::Yoyo);
}

}  // namespace ui
