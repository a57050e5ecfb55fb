#include "run/StopBallTrigger.h"

#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentRegistry.h"
#include "run/GuiHandler.h"
#include "run/MainBall.h"

namespace run {

MUMBO_COMPONENT(StopBallTrigger);

void StopBallTrigger::OnTriggerEnter2D(platform::SceneObject& other) {
    if (isEntered) return;
    ball = other.GetComponent<MainBall>();
    if (!ball) return;
    run::GuiHandler::Instance->Tap2->SetActive(true);
    platform::Time::SetTimeScale(0);
    isEntered = true;
}

// Runs while the time scale is 0, so the release is seen while the run stands frozen.
void StopBallTrigger::Update() {
    if (!isEntered || !platform::Input::GetMouseButtonUp(0)) return;
    run::GuiHandler::Instance->Tap2->SetActive(false);
    platform::Time::SetTimeScale(1);
    ball->Jump();
    gameObject().SetActive(false);
}

}  // namespace run
