/*
 * Reads _lastOpen once per enabling, so it must be set before this object is enabled.
 */
#include "interface/NewBallPicture.h"

#include "interface/GuiHandler.h"
#include "platform/data/ComponentRegistry.h"

namespace ui {

MUMBO_COMPONENT(NewBallPicture);

void NewBallPicture::OnEnable() {
    img->sprite = SO->Skin(GuiHandler->_lastOpen);
    img->color = {1, 1, 1, 1};
}

}  // namespace ui
