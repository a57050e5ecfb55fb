#pragma once
// A popup that grows in from nothing every time it is shown, past its size and back, in real time: the
// rescue offer comes up while the run is frozen, and it still has to pop in.
#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

namespace panels {

class PopupOnEnable : public platform::Component {
  public:
    void OnEnable() override;

  private:
    /// The pop-in started at the last enabling; an earlier one still running is left to finish.
    platform::Sequence seq;
};

}  // namespace panels
