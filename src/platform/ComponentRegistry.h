#pragma once
// Component classes known by name, so scene files can make them and the state dump can name them.
// Each game component registers once in its source file:
//     MUMBO_COMPONENT(MainBall);
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/Component.h"
#include "platform/FieldIO.h"

namespace platform {

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::function<void(Component&, JsonFieldReader&)> load;
    std::function<void(Component&, JsonFieldWriter&)> dump;
};

class ComponentRegistry {
public:
    static const ComponentType* Find(const std::string& name);
    static const ComponentType* Find(std::type_index type);

    template <class T>
    static bool Register(const std::string& name) {
        ComponentType t;
        t.name = name;
        t.type = typeid(T);
        t.make = [] { return std::make_unique<T>(); };
        t.load = [](Component& c, JsonFieldReader& r) { VisitFields(static_cast<T&>(c), r); };
        t.dump = [](Component& c, JsonFieldWriter& w) { VisitFields(static_cast<T&>(c), w); };
        Add(std::move(t));
        return true;
    }

private:
    template <class T, class V>
    static void VisitFields(T& c, V& v) {
        if constexpr (requires { c.Fields(v); }) c.Fields(v);
    }
    static void Add(ComponentType t);
};

}  // namespace platform

#define MUMBO_COMPONENT(Type) \
    [[maybe_unused]] static const bool mumbo_registered_##Type = ::platform::ComponentRegistry::Register<Type>(#Type)
