#pragma once
// A capture tool used while making the store pictures. Left on its object in the scene, it removes itself
// as soon as it is created, so it never acts in the game.
#include "platform/core/Component.h"

namespace panels {

class ScreenShotTaker : public platform::Component {
  public:
    void Awake() override;
};

}  // namespace panels
