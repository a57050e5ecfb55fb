/*
 * Keeps the registered component classes in two tables: one by name, which owns the entries, and
 * one by C++ type, which points into it. Entries of a `std::map` do not move, so pointers handed
 * out by `Find` survive later registrations.
 */
#include "platform/core/ComponentType.h"

#include <map>
#include <unordered_map>

namespace platform {
namespace {
struct Tables {
    std::map<std::string, ComponentType> byName;
    std::unordered_map<std::type_index, const ComponentType*> byType;
};
Tables& tables() {
    static Tables t;  // built from static initialisers: must exist before the first one runs
    return t;
}
}  // namespace

void ComponentType::Add(ComponentType t) {
    auto& tb = tables();
    // Both are copied out before `t` is moved from below.
    const std::string name = t.name;
    const std::type_index type = t.type;
    auto [it, inserted] = tb.byName.insert_or_assign(name, std::move(t));
    tb.byType[type] = &it->second;
}

const ComponentType* ComponentType::Find(const std::string& name) {
    auto& tb = tables();
    const auto it = tb.byName.find(name);
    return it == tb.byName.end() ? nullptr : &it->second;
}

const ComponentType* ComponentType::Find(std::type_index type) {
    auto& tb = tables();
    const auto it = tb.byType.find(type);
    return it == tb.byType.end() ? nullptr : it->second;
}

}  // namespace platform
