#include "level/AllSettings.h"

#include "platform/ComponentRegistry.h"

namespace level {
MUMBO_COMPONENT(AllSettings);
}
