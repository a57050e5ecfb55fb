/*
 * Keeps one process-wide list of named factories, filled during static initialisation, and turns
 * it into a fresh set of systems for each world that asks. Registration order does not matter,
 * because the instances are sorted before the world receives them.
 */
#include "platform/core/Systems.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {
struct Entry {
    std::string name;
    Systems::Factory make;
};
std::vector<Entry>& entries() {
    static std::vector<Entry> e;  // filled from static initialisers
    return e;
}
}  // namespace

bool Systems::Register(const std::string& name, Factory make) {
    entries().push_back({name, std::move(make)});
    return true;
}

void Systems::InstallAll(World& world, const SystemOptions& options) {
    struct Made {
        const std::string* name;
        std::shared_ptr<WorldSystem> system;
    };
    std::vector<Made> made;
    for (const Entry& e : entries()) made.push_back({&e.name, e.make(options)});
    // The phase can only be asked of an instance, so all are made before sorting.
    std::sort(made.begin(), made.end(), [](const Made& a, const Made& b) {
        const Phase pa = a.system->phase(), pb = b.system->phase();
        return pa != pb ? pa < pb : *a.name < *b.name;
    });
    for (Made& m : made) world.AddSystem(std::move(m.system));
}

}  // namespace platform
