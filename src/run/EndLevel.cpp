/*
 * Runs the finish when the ball enters the trigger: effect, ball, level count, then the win screen
 * call after a one-second wait. Anything without a MainBall is ignored.
 */
#include "run/EndLevel.h"

#include "platform/data/ComponentRegistry.h"
#include "progress/Settings.h"
#include "progress/Storage.h"
#include "run/GuiHandler.h"
#include "run/MainBall.h"

namespace run {

MUMBO_COMPONENT(EndLevel);

void EndLevel::OnEnable() {
    // The parent is switched off, which takes this trigger with it.
    if (progress::Settings::IsEndless()) Parent->SetActive(false);
}

void EndLevel::OnTriggerEnter2D(platform::SceneObject& other) {
    auto* ball = other.GetComponent<MainBall>();
    if (!ball) return;
    FinishEffect->gameObject().SetActive(true);
    ball->Finish();
    Storage->Increase();
    StartRoutine(Win_Delay());
}

platform::Routine EndLevel::Win_Delay() {
    co_await platform::WaitForSeconds(1);
    run::GuiHandler::Instance->Win();
}

}  // namespace run
