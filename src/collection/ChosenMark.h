#pragma once
// Rings the collection tile of the ball the player wears, so the grid shows the choice as well as the large
// picture does: on from the frame after a tile is chosen, off on every other tile.
#include "collection/UnlockBall.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace collection {

class ChosenMark : public platform::Component {
  public:
    platform::Ref<UnlockBall> Tile;
    platform::Ref<platform::SceneObject> Mark;

    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("Tile", Tile);
        v("Mark", Mark);
    }
};

}  // namespace collection
