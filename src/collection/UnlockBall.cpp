/*
 * Ties a tile to the shared collection record: enabling it reveals a slot that is already open,
 * while a click reveals the slot and writes its number to currentBall, which the mark and the menu
 * picture read each frame.
 */
#include "collection/UnlockBall.h"

#include "collection/UnlockBallsData.h"
#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"

namespace collection {

MUMBO_COMPONENT(UnlockBall);

bool UnlockBall::IsOpen() const {
    const auto& flags = UnlockBallsData::Instance().openedVideo;
    // An index outside the flags counts as closed: with 52 flags, -1 and 52 both give false before
    // any read.
    return index >= 0 && index < static_cast<int>(flags.size()) && flags[static_cast<size_t>(index)];
}

void UnlockBall::ShowSkin() {
    renderer->sprite = data->Skin(index);
    renderer->color = {1, 1, 1, 1};
    if (platform::Transform* cover = transform().Find("Image")) cover->gameObject().SetActive(false);
}

void UnlockBall::OnEnable() {
    if (IsOpen()) ShowSkin();
}

void UnlockBall::Click() {
    if (IsCareer && !IsOpen()) return;
    ShowSkin();
    UnlockBallsData::Instance().currentBall = index;
}

}  // namespace collection
