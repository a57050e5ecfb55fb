/*
 * Compares the tile's index with the current ball every frame, so a new choice moves the mark
 * unprompted.
 */
#include "interface/ChosenMark.h"

#include "interface/UnlockBallsData.h"
#include "platform/data/ComponentRegistry.h"

namespace ui {

MUMBO_COMPONENT(ChosenMark);

void ChosenMark::Update() {
    Mark->SetActive(UnlockBallsData::Instance().currentBall == Tile->index);
}

}  // namespace ui
