/*
 * Only registers the component; the class itself is entirely in its header.
 */
#include "platform/services/CameraDriver.h"

#include "platform/data/ComponentRegistry.h"

namespace platform {

MUMBO_COMPONENT(CameraDriver);

}  // namespace platform
