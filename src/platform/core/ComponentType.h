#pragma once
// What the engine knows of a component class by name: how to make one, the methods a scene file may bind,
// and how its designer fields are read and written. Classes are added by data/ComponentRegistry.h, which
// also fills in the field operations; the core only needs the name, the maker and the methods.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"

namespace platform {

struct ComponentFields;  // reading, writing and copying a class's designer fields (data/ComponentRegistry.h)

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::map<std::string, BoundMethod> methods;
    std::shared_ptr<const ComponentFields> fields;
    /// The component's reference fields that hold nothing, quoted and comma-separated as the state dump
    /// names them; empty when every one is set. For the message of a missing reference.
    std::function<std::string(Component&)> emptyReferences;
    /// What the class needs on its own object (see Needs in Component.h): each type, and whether an
    /// object has one.
    struct Need {
        std::type_index type;
        bool (*on)(const SceneObject&);
    };
    std::vector<Need> needs;

    /// A bound method by name, or nullptr.
    const BoundMethod* FindMethod(const std::string& method) const {
        const auto it = methods.find(method);
        return it == methods.end() ? nullptr : &it->second;
    }

    /// The class registered under a name, or nullptr.
    static const ComponentType* Find(const std::string& name);
    /// The class registered for a C++ type, or nullptr.
    static const ComponentType* Find(std::type_index type);
    /// Registers a class; a second one under the same name replaces the first.
    static void Add(ComponentType t);
};

}  // namespace platform
