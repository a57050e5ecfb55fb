#pragma once
// One tile of the ball collection: shows its slot's skin once the slot is open and chooses it on a click.
// A career tile (won by opening at random) can be chosen only once open; any other tile can always be
// chosen. The child named "Image" covers the tile until it shows its skin.
#include "collection/SpriteBallsSO.h"
#include "platform/core/Component.h"
#include "platform/data/DataAsset.h"
#include "platform/ui/Image.h"

namespace collection {

class UnlockBall : public platform::Component {
  public:
    /// The tile's slot, 0..51.
    int index = 0;
    platform::Asset<collection::SpriteBallsSO> data;
    /// The tile's picture.
    platform::Ref<platform::Image> renderer;
    bool IsCareer = false;

    void OnEnable() override;
    /// Chooses the tile's skin, unless it is a career tile whose slot is still closed.
    void Click();

    template <class V>
    void Fields(V& v) {
        v("index", index);
        v("data", data);
        v("renderer", renderer);
        v("IsCareer", IsCareer);
    }
    template <class V>
    static void Methods(V& v) {
        v("Click", &UnlockBall::Click);
    }

  private:
    bool IsOpen() const;
    /// The skin in full colour, the cover gone.
    void ShowSkin();
};

}  // namespace collection
