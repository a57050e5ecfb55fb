/*
 * Polls the shared collection record every frame, so no tile has to announce a choice.
 */
#include "collection/ChosenMark.h"

#include "collection/UnlockBallsData.h"
#include "platform/data/ComponentRegistry.h"

namespace collection {

MUMBO_COMPONENT(ChosenMark);

void ChosenMark::Update() {
    Mark->SetActive(UnlockBallsData::Instance().currentBall == Tile->index);
}

}  // namespace collection
