#pragma once
// The header side of field I/O: what a type needs to say how scene files name it, without pulling the
// JSON library into every file that includes the type. The readers and writers themselves are in
// FieldIO.h, which only source files include.
//
// A type with its own reading specialises FieldCodec<T> (bodies in its source file). Two common kinds
// need only a line next to the type:
//     template <> struct EnumNames<FillMethod> { static constexpr NamedValue<FillMethod> kNames[] = {...}; };
//     template <> struct NamedAsset<Sprite> { static constexpr const char* kKind = "a sprite"; };
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "platform/data/FieldRange.h"

namespace platform {

class JsonFieldReader;
class JsonFieldWriter;

/// How a field type is read from designer files and written to the state dump. Every specialisation has
///     static void Read(const nlohmann::json& j, T& v, JsonFieldReader& r);  // a bad value: r.Fail(why)
///     static nlohmann::json Write(const T& v, JsonFieldWriter& w);          // as the state dump shows it
/// and says above itself how the type is written.
template <class T, class Enable = void>
struct FieldCodec;

/// One value of an enum that scene files and the state dump write by name.
template <class E>
struct NamedValue {
    E value;
    const char* name;
};

/// Specialise with `static constexpr NamedValue<E> kNames[]` to read and write E by name. An enum
/// without names reads and writes as its whole number. Set `kAlsoByNumber = true` where files written
/// before the names also give the number.
template <class E>
struct EnumNames;

/// Specialise with `static constexpr const char* kKind` ("a sprite") for a type that a field names: null
/// for none, else a name that `T::Load(name)` finds; written back as `name()`.
template <class T>
struct NamedAsset;

/// Runs `value.CheckFields(reader)` once a type's fields are read, where it has one: limits beyond what
/// the field's type allows, and checks that need several fields (or, on a component, its references).
/// It fails through `reader.FailAt(field, message)`.
template <class T>
void CheckFieldsOf(const T& value, JsonFieldReader& reader) {
    if constexpr (requires { value.CheckFields(reader); }) value.CheckFields(reader);
}

/// A JSON value held by a type whose header sees only the forward declarations (a button binding's
/// argument, an animation step's value). Copies share the value; an empty one reads as null.
class JsonValue {
  public:
    JsonValue() = default;
    /// Holds a copy of `value`.
    JsonValue(const nlohmann::json& value);  // NOLINT: a value converts implicitly, like the JSON itself
    /// The value held, or null for an empty one.
    const nlohmann::json& get() const;

  private:
    std::shared_ptr<const nlohmann::json> value_;
};

}  // namespace platform
