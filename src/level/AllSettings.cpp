#include "level/AllSettings.h"

#include <sstream>

#include "platform/data/ComponentRegistry.h"

namespace level {

MUMBO_COMPONENT(AllSettings);

void AllSettings::CheckFields(platform::JsonFieldReader& r) const {
    const double most = AmountOfRingsOnSide.Highest();
    if (most < kMostRows + 1) return;  // a value short of the next whole row still truncates to the limit
    std::ostringstream message;
    message << "at most " << kMostRows << " rows, but the curve reaches " << most;
    r.FailAt("AmountOfRingsOnSide", message.str());
}

}  // namespace level
