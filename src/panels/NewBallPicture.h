#pragma once
// A picture of a skin just won: when its popup comes up it shows the skin the interface opened last, or
// one of the three of the last "3 BALLS" (Draw 0, 1 or 2; a draw that found nothing left hides it).
#include "collection/SpriteBallsSO.h"
#include "platform/core/Component.h"
#include "platform/data/DataAsset.h"
#include "platform/ui/Image.h"

namespace run {
class GuiHandler;
}

namespace panels {

class NewBallPicture : public platform::Component {
  public:
    platform::Ref<run::GuiHandler> GuiHandler;
    platform::Asset<collection::SpriteBallsSO> SO;
    platform::Ref<platform::Image> img;
    /// -1: the skin of the last single opening; 0 to 2: that draw of the last three.
    int Draw = -1;

    void OnEnable() override;

    template <class V>
    void Fields(V& v) {
        v("GuiHandler", GuiHandler);
        v("SO", SO);
        v("img", img);
        v("Draw", Draw);
    }
};

}  // namespace panels
