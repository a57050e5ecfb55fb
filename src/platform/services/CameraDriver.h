#pragma once
// The camera package's driver on the main camera. The game only switches it off while it moves the camera
// itself (following the ball, shaking on death) and on again afterwards; the driver has no behaviour of its
// own here, and the state dump shows whether it is on.
#include "platform/core/Component.h"

namespace platform {

class CameraDriver : public Component {
  public:
    /// Nothing to set: the component's enabled flag is the whole of its state.
    template <class V>
    void Fields(V&) {}
};

}  // namespace platform
