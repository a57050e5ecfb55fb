#include "platform/services/CameraDriver.h"

namespace platform {

MUMBO_COMPONENT(CameraDriver);

}  // namespace platform
