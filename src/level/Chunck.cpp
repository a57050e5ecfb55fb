/*
 * Refuses a chunk whose markers cannot bound a band, reporting the field concerned.
 */
#include "level/Chunck.h"

#include <sstream>

#include "platform/data/ComponentRegistry.h"

namespace level {

MUMBO_COMPONENT(Chunck);

void Chunck::CheckFields(platform::JsonFieldReader& r) const {
    if (!High) r.FailAt("High", "a chunk needs its High marker");
    if (!Low) r.FailAt("Low", "a chunk needs its Low marker");
    // Reading the heights relies on FailAt not returning when a marker is unset.
    const float high = High->transform.position().y, low = Low->transform.position().y;
    // Equal heights are refused too: with both at 4, no launcher could lie strictly between them.
    if (high > low) return;
    std::ostringstream message;
    message << "the High marker (y " << high << ") must lie above the Low marker (y " << low << ")";
    r.FailAt("High", message.str());
}

}  // namespace level
