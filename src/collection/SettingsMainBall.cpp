/*
 * Looks the chosen number up again every frame; Skin turns one outside a filled list into the
 * first skin.
 */
#include "collection/SettingsMainBall.h"

#include "collection/UnlockBallsData.h"
#include "platform/data/ComponentRegistry.h"

namespace collection {

MUMBO_COMPONENT(SettingsMainBall);

void SettingsMainBall::Update() {
    img->sprite = SO->Skin(UnlockBallsData::Instance().currentBall);
}

}  // namespace collection
