#pragma once
// The new-skin popup's picture: when the popup comes up it shows the skin that the interface opened last.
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

    void OnEnable() override;

    template <class V>
    void Fields(V& v) {
        v("GuiHandler", GuiHandler);
        v("SO", SO);
        v("img", img);
    }
};

}  // namespace panels
