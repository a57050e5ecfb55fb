#pragma once
// A menu picture that always shows the chosen ball skin, so a choice shows on the next frame.
#include "collection/SpriteBallsSO.h"
#include "platform/core/Component.h"
#include "platform/data/DataAsset.h"
#include "platform/ui/Image.h"

namespace collection {

class SettingsMainBall : public platform::Component {
  public:
    platform::Asset<collection::SpriteBallsSO> SO;
    platform::Ref<platform::Image> img;

    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("SO", SO);
        v("img", img);
    }
};

}  // namespace collection
