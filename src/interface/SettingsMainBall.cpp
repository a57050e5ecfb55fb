/*
 * Fetches the current ball's sprite every frame, so a change of ball needs no notice sent here.
 */
#include "interface/SettingsMainBall.h"

#include "interface/UnlockBallsData.h"
#include "platform/data/ComponentRegistry.h"

namespace ui {

MUMBO_COMPONENT(SettingsMainBall);

void SettingsMainBall::Update() {
    img->sprite = SO->Skin(UnlockBallsData::Instance().currentBall);
}

}  // namespace ui
