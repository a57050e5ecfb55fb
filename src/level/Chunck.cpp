#include "level/Chunck.h"

#include "platform/ComponentRegistry.h"

namespace level {
MUMBO_COMPONENT(Chunck);
}
