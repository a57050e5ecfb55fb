#include "level/AllSettings.h"

#include "platform/core/ComponentRegistry.h"

namespace level {
MUMBO_COMPONENT(AllSettings);
}
