/*
 * Generates the level on start, then answers hits and boosts by passing them to the ball and the
 * GUI.
 */
#include "run/GamePlayHandler.h"

#include "level/GenerateLevel.h"
#include "platform/data/ClassWide.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/tween/Tween.h"
#include "run/GuiHandler.h"
#include "run/MainBall.h"

namespace run {

MUMBO_COMPONENT(GamePlayHandler);
MUMBO_CLASS_WIDE("GamePlayHandler.canRestart", &GamePlayHandler::canRestart);

namespace {
constexpr float kBoostSeconds = 2;
}

void GamePlayHandler::Start() {
    GenerateLevel->Generate();
    canRestart = true;
}

void GamePlayHandler::Hit() {
    // True means the restart prompt has not been shown yet: the first hit shows it, the second
    // restarts the level and sets the flag back.
    if (canRestart) {
        GuiHandler->ShowRestart();
        canRestart = false;
    } else {
        canRestart = true;
        GuiHandler->RestartLevel();
    }
}

void GamePlayHandler::BoostStart() {
    const platform::Vector3 end = GenerateLevel->GetEndPos();
    const platform::Vector3 start = GenerateLevel->GetStartPos();
    // With the start at y 0 and the end at y -100, the ball is carried to y -50.
    const platform::Vector3 halfway = start + (end - start) * 0.5f;
    platform::Ref<run::MainBall> ball = MainBall;
    ball->_active = false;
    platform::tween::Move(ball->transform(), halfway, kBoostSeconds).OnComplete([ball] {
        // The ball is tested again because the move takes two seconds.
        if (ball) ball->_active = true;
    });
}

void GamePlayHandler::StartSmaller() {
    MainBall->StartSmaller();
}

}  // namespace run
