#include "interface/TimerToSeeAdd.h"

#include <cmath>
#include <cstdio>

#include "interface/GuiHandler.h"
#include "platform/services/Clock.h"

namespace ui {

MUMBO_COMPONENT(TimerToSeeAdd);

namespace {
constexpr float kSeconds = 7;
// A little grace after the digits reach 0, so the player sees the 0 before the run restarts. The elapsed
// double is compared with this float widened (7.300000190734863), not with 7.3 itself.
constexpr float kRestartAfter = 7.3f;
}  // namespace

void TimerToSeeAdd::OnEnable() {
    _txt = gameObject().GetComponent<platform::Text>();
    _call = platform::Clock::Now();
}

void TimerToSeeAdd::Update() {
    const double elapsed = platform::Clock::Now() - _call;
    const float seconds = static_cast<float>(elapsed);

    char digits[32];
    std::snprintf(digits, sizeof digits, "%.7g", static_cast<double>(kSeconds - std::floor(seconds)));
    _txt->text = digits;

    Img->SetFillAmount((kSeconds - seconds) / kSeconds);
    Img->color.a = Img->fillAmount();  // the ring fades as it drains

    // Asked again every frame until the new scene has replaced this one.
    if (elapsed > static_cast<double>(kRestartAfter)) GuiHandler->RestartLevel();
}

}  // namespace ui
