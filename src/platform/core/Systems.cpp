#include "platform/core/Systems.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {
struct Entry {
    std::string name;
    int order;
    Systems::Factory make;
};
std::vector<Entry>& entries() {
    static std::vector<Entry> e;  // filled from static initialisers
    return e;
}
}  // namespace

bool Systems::Register(const std::string& name, int order, Factory make) {
    entries().push_back({name, order, std::move(make)});
    return true;
}

void Systems::InstallAll(World& world, const SystemOptions& options) {
    auto list = entries();
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const Entry& e : list) world.AddSystem(e.make(options));
}

}  // namespace platform
