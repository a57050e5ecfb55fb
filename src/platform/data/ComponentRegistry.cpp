/*
 * Joins the names of null-valued fields into one string: null a and b give "a", "b".
 */
#include "platform/data/ComponentRegistry.h"

namespace platform {

std::string ComponentRegistry::EmptyReferences(const JsonFieldWriter& fields) {
    std::string empty;
    for (const auto& [name, value] : fields.out.items())
        if (value.is_null()) empty += (empty.empty() ? "\"" : ", \"") + name + "\"";
    return empty;
}

}  // namespace platform
