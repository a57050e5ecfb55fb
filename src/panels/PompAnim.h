#pragma once
// Makes its object throb for as long as it exists, to draw the eye to a prompt or the button that
// matters. It pulses on the run's time, so it holds still while the run is frozen.
#include "platform/core/Component.h"

namespace panels {

class PompAnim : public platform::Component {
  public:
    void Start() override;
};

}  // namespace panels
