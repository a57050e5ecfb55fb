/*
 * Swings the object's scale to 1.2 and back, half a second each way, without end, unless reduced
 * motion is on.
 */
#include "interface/PompAnim.h"

#include "interface/PlayerSettings.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/tween/Tween.h"

namespace ui {

MUMBO_COMPONENT(PompAnim);

void PompAnim::Start() {
    if (PlayerSettings::ReducedMotion()) return;  // the prompt stands still
    platform::tween::Scale(transform(), 1.2f, 0.5f).SetLoops(-1, platform::LoopType::Yoyo);
}

}  // namespace ui
