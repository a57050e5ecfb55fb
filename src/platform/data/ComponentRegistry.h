#pragma once
// Registering component classes: their name, maker and bound methods (core/ComponentType.h), and the
// operations on their designer fields that scene files, templates and the state dump use. Each game
// component registers once in its source file:
//     MUMBO_COMPONENT(MainBall);
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/core/Component.h"
#include "platform/core/ComponentType.h"
#include "platform/core/SceneObject.h"
#include "platform/data/FieldCopy.h"
#include "platform/data/FieldIO.h"

namespace platform {

class MethodTable {
  public:
    template <class C>
    void operator()(const char* name, void (C::*m)()) {
        methods[name] = [m](Component& c, const nlohmann::json&) { (static_cast<C&>(c).*m)(); };
    }
    template <class C, class A>
    void operator()(const char* name, void (C::*m)(A)) {
        using Arg = std::decay_t<A>;
        methods[name] = [m](Component& c, const nlohmann::json& a) { (static_cast<C&>(c).*m)(a.get<Arg>()); };
    }
    std::map<std::string, BoundMethod> methods;
};

/// How a class's designer fields are read from a file, written to the state dump and copied from a prototype.
struct ComponentFields {
    std::function<void(Component&, JsonFieldReader&)> load;
    std::function<void(Component&, JsonFieldWriter&)> dump;
    /// The type's CheckFields, run once a checked file's references are filled; empty when it has none.
    std::function<void(const Component&, JsonFieldReader&)> check;
    /// Copying fields from a prototype instead of reading them (see FieldCopy.h): where each field of a
    /// prototype lives, whether all of them can be copied, and the copy itself.
    std::function<std::vector<FieldAt>(Component&)> fieldsOf;
    std::function<bool(Component&, const ObjectMap&)> copyable;
    std::function<void(const std::vector<FieldAt>&, Component&, const ObjectMap&)> copy;
};

class ComponentRegistry {
  public:
    /// Adds a component class under `name`, with its fields and bound methods. Returns true, for the
    /// static initialiser of MUMBO_COMPONENT.
    template <class T>
    static bool Register(const std::string& name) {
        ComponentType t;
        t.name = name;
        t.type = typeid(T);
        t.make = [] { return std::make_unique<T>(); };
        auto fields = std::make_shared<ComponentFields>();
        ComponentFields& f = *fields;
        f.load = [](Component& c, JsonFieldReader& r) { VisitFields(static_cast<T&>(c), r); };
        f.dump = [](Component& c, JsonFieldWriter& w) { VisitFields(static_cast<T&>(c), w); };
        f.fieldsOf = [](Component& c) {
            FieldAddresses at;
            VisitFields(static_cast<T&>(c), at);
            return std::move(at.fields);
        };
        f.copyable = [](Component& c, const ObjectMap& prototype) {
            CopyCheck check(prototype);
            VisitFields(static_cast<T&>(c), check);
            return check.ok;
        };
        f.copy = [](const std::vector<FieldAt>& from, Component& c, const ObjectMap& objects) {
            FieldCopier copier(from, objects);
            VisitFields(static_cast<T&>(c), copier);
        };
        if constexpr (requires(const T& c, JsonFieldReader& r) { c.CheckFields(r); })
            f.check = [](const Component& c, JsonFieldReader& r) { static_cast<const T&>(c).CheckFields(r); };
        MethodTable table;
        if constexpr (requires { T::Methods(table); }) T::Methods(table);
        t.methods = std::move(table.methods);
        t.emptyReferences = [](Component& c) {
            JsonFieldWriter fields;
            VisitFields(static_cast<T&>(c), fields);
            return EmptyReferences(fields);
        };
        t.fields = std::move(fields);
        if constexpr (requires { typename T::Needs; }) t.needs = NeedsOf(typename T::Needs{});
        ComponentType::Add(std::move(t));
        return true;
    }

  private:
    template <class... Needed>
    static std::vector<ComponentType::Need> NeedsOf(Needs<Needed...>) {
        return {ComponentType::Need{
            typeid(Needed), [](const SceneObject& o) { return o.GetComponent<Needed>() != nullptr; }}...};
    }
    template <class T, class V>
    static void VisitFields(T& c, V& v) {
        if constexpr (requires { c.Fields(v); }) c.Fields(v);
    }
    /// The fields written as null, quoted and comma-separated.
    static std::string EmptyReferences(const JsonFieldWriter& fields);
};

}  // namespace platform

#define MUMBO_COMPONENT(Type)                                    \
    [[maybe_unused]] static const bool mumbo_registered_##Type = \
        ::platform::ComponentRegistry::Register<Type>(#Type)
