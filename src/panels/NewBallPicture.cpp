/*
 * Picks a skin slot from the interface's latest openings on enabling and shows its sprite, or
 * hides the image when there is none.
 */
#include "panels/NewBallPicture.h"

#include "platform/data/ComponentRegistry.h"
#include "run/GuiHandler.h"

namespace panels {

MUMBO_COMPONENT(NewBallPicture);

void NewBallPicture::OnEnable() {
    const std::vector<int>& three = GuiHandler->_threeOpen;
    // With two entries in the list, Draw 1 takes the second and Draw 2 gives -1.
    const int slot = Draw < 0
                         ? GuiHandler->_lastOpen
                         : (static_cast<size_t>(Draw) < three.size() ? three[static_cast<size_t>(Draw)] : -1);
    // Set both ways, so an image hidden at an earlier showing comes back.
    img->SetEnabled(slot >= 0);
    if (slot < 0) return;
    img->sprite = SO->Skin(slot);
    img->color = {1, 1, 1, 1};
}

}  // namespace panels
