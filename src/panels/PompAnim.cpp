#include "panels/PompAnim.h"

#include "options/Accessibility.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/tween/Tween.h"

namespace panels {

MUMBO_COMPONENT(PompAnim);

void PompAnim::Start() {
    _restScale = transform().localScale;
    _started = true;
    Follow();
}

// Reduced motion switched on stills the prompt at once (at its own size); switched off, it throbs again.
void PompAnim::Update() {
    if (_started && _settings.Changed()) Follow();
}

void PompAnim::Follow() {
    const bool on = !options::Accessibility::ReducedMotion();
    if (on == _pulsing) return;
    _pulsing = on;
    if (on) {
        platform::tween::Scale(transform(), _restScale.x * 1.2f, 0.5f).SetLoops(-1, platform::LoopType::Yoyo);
    } else {
        platform::tween::Kill(gameObject());
        transform().localScale = _restScale;
    }
}

}  // namespace panels
