#include "ads/TimerToSeeAdd.h"

#include <cmath>
#include <cstdio>

#include "options/PauseMenu.h"
#include "platform/base/Clock.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/services/RewardedVideo.h"
#include "run/GuiHandler.h"

namespace ads {

MUMBO_COMPONENT(TimerToSeeAdd);

namespace {
constexpr float kSeconds = 7;
// A little grace after the digits reach 0, so the player sees the 0 before the run restarts. The elapsed
// double is compared with this float widened (7.300000190734863), not with 7.3 itself.
constexpr float kRestartAfter = 7.3f;
}  // namespace

void TimerToSeeAdd::OnEnable() {
    _txt = gameObject().GetComponent<platform::Text>();
    _call = _lastFrame = platform::Clock::Now();
}

void TimerToSeeAdd::Update() {
    const double now = platform::Clock::Now();
    // Neither the rescue video nor a pause takes any of the offer's time: while one holds, the start moves
    // along with the clock, so the countdown stands where it was and goes on (or ends the offer) after.
    if (platform::RewardedVideo::IsShowing() || options::PauseMenu::Holds()) _call += now - _lastFrame;
    _lastFrame = now;
    const double elapsed = now - _call;
    const float seconds = static_cast<float>(elapsed);

    char digits[32];
    std::snprintf(digits, sizeof digits, "%.7g", static_cast<double>(kSeconds - std::floor(seconds)));
    _txt->text = digits;

    Img->SetFillAmount((kSeconds - seconds) / kSeconds);
    Img->color.a = Img->fillAmount();  // the ring fades as it drains

    // Asked again every frame until the new scene has replaced this one.
    if (elapsed > static_cast<double>(kRestartAfter)) GuiHandler->RestartLevel();
}

}  // namespace ads
