#pragma once
// The needle's tip: its trigger is live only while a spin rests, so its first contact begins where the
// wheel stopped and the segment it points at is the one read. Live while the wheel turned, the tip would
// already be inside that segment's trigger and meet only the next one.
#include "platform/core/Component.h"

namespace rewards {

class NeedleTip : public platform::Component {
  public:
    void Update() override;
};

}  // namespace rewards
