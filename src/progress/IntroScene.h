#pragma once
// The first scene: shows the title for two seconds, then goes on to the lobby.
#include "platform/core/Component.h"

namespace progress {

class IntroScene : public platform::Component {
  public:
    void Start() override;

  private:
    void LoadLevel();
};

}  // namespace progress
