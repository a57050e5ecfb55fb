#include "level/Chunck.h"

#include "platform/core/ComponentRegistry.h"

namespace level {
MUMBO_COMPONENT(Chunck);
}
