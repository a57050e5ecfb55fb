#include "panels/NewBallPicture.h"

#include "platform/data/ComponentRegistry.h"
#include "run/GuiHandler.h"

namespace panels {

MUMBO_COMPONENT(NewBallPicture);

void NewBallPicture::OnEnable() {
    img->sprite = SO->Skin(GuiHandler->_lastOpen);
    img->color = {1, 1, 1, 1};
}

}  // namespace panels
