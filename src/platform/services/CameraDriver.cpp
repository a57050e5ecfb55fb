/*
 * Puts the component in the registry; its definition is all in the header.
 */
#include "platform/services/CameraDriver.h"

#include "platform/core/ComponentRegistry.h"

namespace platform {

MUMBO_COMPONENT(CameraDriver);

}  // namespace platform
