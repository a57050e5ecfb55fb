#pragma once
// Copying a component's designer fields from the built prototype of its template, instead of reading the
// template's JSON again for every copy. The copy must hold what reading would have given it: values are
// copied, assets are looked up by name as reading looks them up, and a reference is pointed at the copy's
// own object where the prototype's points at one of the prototype's.
//
// Only field types whose reading depends on nothing but the JSON are copied: numbers, flags, enums,
// texts, vectors, colours, curves, named assets, references, lists of these and structs listing their
// own fields. A component with a field of any other type (a button's binding, an animator's states) is
// not copied: its template is built by reading, as before. A Fields list that does more than read when it
// reads (a particle system's look) must hold such a field, so that it is never copied.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Curve.h"
#include "platform/data/FieldIO.h"
#include "platform/data/Template.h"

namespace platform {

/// A prototype's objects and their counterparts in the copy being made (or in the prototype itself, to
/// ask whether a reference stays inside it).
class ObjectMap {
  public:
    /// Pairs each prototype object (by its place in `index`) with the copy at that place.
    ObjectMap(const std::unordered_map<const SceneObject*, size_t>& index,
              const std::vector<SceneObject*>& copies)
        : index_(index), copies_(copies) {}
    /// The counterpart of a prototype object, or nullptr for an object outside the prototype.
    SceneObject* CopyOf(const SceneObject& prototypeObject) const {
        const auto it = index_.find(&prototypeObject);
        return it == index_.end() ? nullptr : copies_[it->second];
    }

  private:
    const std::unordered_map<const SceneObject*, size_t>& index_;
    const std::vector<SceneObject*>& copies_;
};

/// Where one field of a prototype lives, and its type, as its Fields list visits it.
struct FieldAt {
    const void* at;
    const std::type_info* type;
};

namespace detail {

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

// A template handle is copied as it is: a prototype is built again whenever the template cache forgets,
// so its handles are the ones a lookup by name would find.
template <class T>
concept CopiedAsValue = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Color> ||
    std::is_same_v<T, Curve> || std::is_same_v<T, Template>;
template <class T>
concept LoadedByName = requires {
    NamedAsset<T>::kKind;
}
&&!std::is_same_v<T, Template>;
template <class T>
concept CopiedFieldByField = HasFields<T> && requires {
    FieldCodec<T>::kReadsNestedFields;
};

template <class T>
const SceneObject& ObjectOf(const T& target) {
    if constexpr (std::is_same_v<T, SceneObject>)
        return target;
    else
        return target.gameObject();
}

}  // namespace detail

/// Visits a prototype's fields and writes down where each lives.
class FieldAddresses {
  public:
    template <class T>
    void operator()(const char*, T& field) {
        fields.push_back({&field, &typeid(T)});
    }
    template <class T>
    void operator()(const char* name, T& field, const FieldRange&) {
        (*this)(name, field);
    }
    std::vector<FieldAt> fields;
};

/// Whether every field of a prototype can be copied, its references staying inside the prototype.
class CopyCheck {
  public:
    /// Checks against the prototype's own objects.
    explicit CopyCheck(const ObjectMap& prototype) : prototype_(prototype) {}
    template <class T>
    void operator()(const char*, T& field) {
        ok = ok && Copyable(field);
    }
    template <class T>
    void operator()(const char* name, T& field, const FieldRange&) {
        (*this)(name, field);
    }
    bool ok = true;

  private:
    template <class T>
    bool Copyable(const T& field) {
        if constexpr (detail::IsRef<T>::value) {
            return !field || prototype_.CopyOf(detail::ObjectOf(*field.Get())) != nullptr;
        } else if constexpr (detail::IsList<T>::value) {
            for (const auto& e : field)
                if (!Copyable(e)) return false;
            return true;
        } else if constexpr (detail::CopiedFieldByField<T>) {
            CopyCheck nested(prototype_);
            const_cast<T&>(field).Fields(nested);
            return nested.ok;
        } else {
            return detail::CopiedAsValue<T> || detail::LoadedByName<T>;
        }
    }
    const ObjectMap& prototype_;
};

/// Visits a copy's fields and fills each from the prototype's field at the same place in the list.
class FieldCopier {
  public:
    /// Fills from the prototype's fields `from`, references mapped through `objects`.
    FieldCopier(const std::vector<FieldAt>& from, const ObjectMap& objects)
        : from_(from), objects_(objects) {}

    template <class T>
    void operator()(const char*, T& field) {
        if (next_ >= from_.size() || *from_[next_].type != typeid(T))
            throw std::logic_error("a Fields list visits other fields on a copy than on its prototype");
        Copy(*static_cast<const T*>(from_[next_++].at), field);
    }
    /// The prototype's value was checked when it was read.
    template <class T>
    void operator()(const char* name, T& field, const FieldRange&) {
        (*this)(name, field);
    }

    /// Copies a struct that lists its own fields, field by field.
    template <class T>
    void CopyNested(const T& from, T& to) {
        FieldAddresses at;
        const_cast<T&>(from).Fields(at);
        FieldCopier nested(at.fields, objects_);
        to.Fields(nested);
    }

  private:
    template <class T>
    void Copy(const T& from, T& to) {
        if constexpr (detail::IsRef<T>::value) {
            CopyRef(from, to);
        } else if constexpr (detail::IsList<T>::value) {
            to.clear();
            to.resize(from.size());
            for (size_t i = 0; i < from.size(); ++i) Copy(from[i], to[i]);
        } else if constexpr (detail::CopiedFieldByField<T>) {
            CopyNested(from, to);
        } else if constexpr (detail::LoadedByName<T>) {
            to = from.name().empty() ? T() : T::Load(from.name());
            if constexpr (requires { NamedAsset<T>::Named(to); })
                if (!from.name().empty()) NamedAsset<T>::Named(to);
        } else if constexpr (detail::CopiedAsValue<T>) {
            to = from;
            if constexpr (std::is_same_v<T, Template>)
                if (!from.name().empty()) NamedAsset<Template>::Named(to);  // as reading tells of each
        } else {
            throw std::logic_error("a field of this type is never copied from a prototype");
        }
    }

    template <class T>
    void CopyRef(const Ref<T>& from, Ref<T>& to) {
        const T* target = from.Get();
        if (!target) {
            to = nullptr;
            return;
        }
        SceneObject* copy = objects_.CopyOf(detail::ObjectOf(*target));
        if (!copy) throw std::logic_error("a prototype's reference leads out of the prototype");
        // As reading finds it: the object itself, or the first such component on it.
        to = Ref<T>(detail::PickTarget<T>(*copy));
    }

    const std::vector<FieldAt>& from_;
    const ObjectMap& objects_;
    size_t next_ = 0;
};

}  // namespace platform
