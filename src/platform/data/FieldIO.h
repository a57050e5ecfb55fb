#pragma once
// Reading and writing designer fields as JSON. A component lists its fields once:
//     template <class V> void Fields(V& v) { v("Direction", Direction); v("_rig", _rig); }
// and that list loads scene and template files and writes the state dump.
// A new field type joins by specialising FieldCodec<T> with Read and Write (see FieldCodec.h). This
// header brings the whole JSON library: source files include it, headers include FieldCodec.h.
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/AssetError.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/data/FieldCodec.h"

namespace platform {

class SceneObject;

/// What a reader needs beyond the JSON: where it is, for messages, and how to find objects by path.
struct FieldContext {
    std::string file;
    std::string objectPath;
    std::function<SceneObject*(const std::string&)> findObject;
    /// Reference fields are filled once every object of the file exists.
    std::vector<std::function<void()>>* deferred = nullptr;
    /// The component whose fields are read; empty for a data asset.
    std::string component;

    /// The object path and the component, as messages name where a field is: "Shaft/Row: Rigidbody2D".
    std::string Where() const { return component.empty() ? objectPath : objectPath + ": " + component; }
};

/// Why `value` lies outside `range` ("expected a length in world units above 0 to 10000, not 1e+30"),
/// or nothing when it lies inside. For a vector, the first part outside; for a list, the first
/// entry.
std::optional<std::string> OutsideRange(double value, const FieldRange& range);
bool InRange(double value, const FieldRange& range);
/// "expected WHAT from LOWEST to HIGHEST, BUT VALUE".
std::string Expected(const FieldRange& range, const char* but, double value);
inline std::optional<std::string> OutsideRange(const Vector2& v, const FieldRange& range) {
    if (auto x = OutsideRange(v.x, range)) return x;
    return OutsideRange(v.y, range);
}
inline std::optional<std::string> OutsideRange(const Vector3& v, const FieldRange& range) {
    if (auto x = OutsideRange(Vector2{v.x, v.y}, range)) return x;
    return OutsideRange(v.z, range);
}
template <class T>
std::optional<std::string> OutsideRange(const std::vector<T>& list, const FieldRange& range) {
    for (const T& e : list)
        if (auto outside = OutsideRange(e, range)) return outside;
    return std::nullopt;
}

class JsonFieldReader {
  public:
    /// Reads fields from `object`, naming `context`'s file and object in errors.
    JsonFieldReader(const nlohmann::json& object, FieldContext& context)
        : object_(object), context_(context) {}

    /// `name` is a field list's literal: it is kept, not copied.
    template <class T>
    void operator()(const char* name, T& field) {
        const std::string_view key(name);
        seen_.push_back(key);
        const auto it = object_.find(key);
        if (it == object_.end()) return;  // absent: the default stays
        fieldPath_.push_back({key});
        try {
            FieldCodec<T>::Read(*it, field, *this);
        } catch (const nlohmann::json::exception& e) {
            Fail(e.what());
        }
        fieldPath_.pop_back();
    }
    /// The same, refusing a value outside `range`.
    template <class T>
    void operator()(const char* name, T& field, const FieldRange& range) {
        (*this)(name, field);
        if (object_.find(std::string_view(name)) != object_.end()) CheckRange(name, field, range);
    }

    /// Throws an AssetError naming file, object path and the field being read.
    [[noreturn]] void Fail(const std::string& message) const;
    /// The same for a field of this object read earlier: a check that needs several fields at once.
    [[noreturn]] void FailAt(const char* field, const std::string& message) {
        fieldPath_.push_back({field});
        Fail(message);
    }
    /// Fails on keys in the object that the visited field list did not name (a misspelt field).
    void RejectUnknownKeys(const std::vector<std::string>& alsoAllowed = {}) const;

    /// Where it reads, and how it finds objects.
    FieldContext& context() { return context_; }
    /// Reads a nested object (a struct with its own Fields) with this reader's context.
    template <class T>
    void ReadNested(const nlohmann::json& j, T& value) {
        if (!j.is_object()) Fail("expected an object");
        JsonFieldReader nested(j, context_);
        nested.fieldPath_ = fieldPath_;
        value.Fields(nested);
        nested.RejectUnknownKeys();
        CheckFieldsOf(value, nested);
    }
    /// Reads entry `i` of the list being read, named "Field[i]" in messages.
    template <class T>
    void ReadElement(size_t i, const nlohmann::json& j, T& value) {
        EnterElement(i);
        FieldCodec<T>::Read(j, value, *this);
        fieldPath_.pop_back();
    }

  private:
    template <class T>
    void CheckRange(const char* name, const T& field, const FieldRange& range) {
        if (const auto outside = OutsideRange(field, range)) FailAt(name, *outside);
    }

    /// One step of the path to the value being read: a field's name, or else an index in a list.
    struct Step {
        std::string_view name;
        size_t index = 0;
    };

    std::string FieldPath() const;
    void EnterElement(size_t i) { fieldPath_.push_back({{}, i}); }

    const nlohmann::json& object_;
    FieldContext& context_;
    // Every field is read through here, in checks and in every copy of a template: names are literals,
    // kept as views, so reading a field allocates nothing.
    std::vector<std::string_view> seen_;
    std::vector<Step> fieldPath_;
};

class JsonFieldWriter {
  public:
    template <class T>
    void operator()(const char* name, const T& field) {
        out[name] = FieldCodec<T>::Write(field, *this);
    }
    template <class T>
    void operator()(const char* name, const T& field, const FieldRange&) {
        (*this)(name, field);
    }
    nlohmann::json out = nlohmann::json::object();
};

// ---- Codecs for the common types ----------------------------------------------------------------

namespace detail {
[[noreturn]] void FailBeyond(JsonFieldReader& r, long long lowest, unsigned long long highest);
}

/// A JSON number as a float, or nothing when it is no number or lies beyond the float range (an overflow
/// to infinity would turn into NaN positions and sizes later).
std::optional<float> FiniteFloat(const nlohmann::json& j);

/// The number a field holds, refused when it does not fit its type: a whole number beyond 32 bits would
/// otherwise wrap, and a float beyond its range would become infinity.
template <class T>
T NumberOf(const nlohmann::json& j, JsonFieldReader& r) {
    if (!j.is_number()) r.Fail("expected a number");
    if constexpr (std::is_integral_v<T>) {
        using Limits = std::numeric_limits<T>;
        if (!j.is_number_integer()) r.Fail("expected a whole number");
        const bool fits = j.is_number_unsigned() ? std::in_range<T>(j.get<std::uint64_t>())
                                                 : std::in_range<T>(j.get<std::int64_t>());
        if (!fits) detail::FailBeyond(r, Limits::min(), Limits::max());
    } else if constexpr (std::is_same_v<T, float>) {
        const std::optional<float> f = FiniteFloat(j);
        if (!f) r.Fail("expected a finite number within ±3.4e38");
        return *f;
    } else {
        if (!std::isfinite(j.get<double>())) r.Fail("expected a finite number");
    }
    return j.get<T>();
}

/// A number: finite, and within the type's range (whole for an integer).
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const nlohmann::json& j, T& v, JsonFieldReader& r) { v = NumberOf<T>(j, r); }
    static nlohmann::json Write(const T& v, JsonFieldWriter&) { return v; }
};

/// true or false.
template <>
struct FieldCodec<bool> {
    static void Read(const nlohmann::json& j, bool& v, JsonFieldReader& r) {
        if (!j.is_boolean()) r.Fail("expected true or false");
        v = j.get<bool>();
    }
    static nlohmann::json Write(const bool& v, JsonFieldWriter&) { return v; }
};

template <class E>
concept HasEnumNames = std::is_enum_v<E> && requires {
    EnumNames<E>::kNames;
};

/// An enum without names: its whole number.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T> && !HasEnumNames<T>>> {
    static void Read(const nlohmann::json& j, T& v, JsonFieldReader& r) {
        v = static_cast<T>(NumberOf<std::underlying_type_t<T>>(j, r));
    }
    static nlohmann::json Write(const T& v, JsonFieldWriter&) { return static_cast<int>(v); }
};

/// An enum with EnumNames reads one of its names (or, if it allows, a whole number of the list) and
/// writes its name.
template <class E>
struct FieldCodec<E, std::enable_if_t<HasEnumNames<E>>> {
    static void Read(const nlohmann::json& j, E& v, JsonFieldReader& r) {
        if constexpr (requires { EnumNames<E>::kAlsoByNumber; }) {
            if (j.is_number_integer()) return ReadNumber(j.get<long long>(), v, r);
        }
        const std::string name = j.is_string() ? j.get<std::string>() : std::string();
        for (const auto& n : EnumNames<E>::kNames)
            if (name == n.name) {
                v = n.value;
                return;
            }
        r.Fail("expected " + Choices() + (j.is_string() ? ", not \"" + name + "\"" : std::string()));
    }
    static nlohmann::json Write(const E& v, JsonFieldWriter&) {
        for (const auto& n : EnumNames<E>::kNames)
            if (n.value == v) return n.name;
        return static_cast<long long>(v);  // a value no file can give: the dump still shows it
    }

  private:
    static void ReadNumber(long long i, E& v, JsonFieldReader& r) {
        for (const auto& n : EnumNames<E>::kNames)
            if (static_cast<long long>(n.value) == i) {
                v = n.value;
                return;
            }
        r.Fail("expected " + Choices() + ", or its number");
    }
    static std::string Choices() {
        std::string all;
        const size_t count = std::size(EnumNames<E>::kNames);
        for (size_t i = 0; i < count; ++i)
            all += std::string(i == 0           ? ""
                               : i + 1 == count ? " or "
                                                : ", ") +
                   "\"" + EnumNames<E>::kNames[i].name + "\"";
        return all;
    }
};

/// An asset named by a field: null for none, else a name its Load finds (a missing or broken asset fails
/// the field, with the asset's own message).
template <class T>
    struct FieldCodec < T,
    std::enable_if_t < requires {
    NamedAsset<T>::kKind;
} >> {static void Read(const nlohmann::json& j, T& v, JsonFieldReader& r){if (j.is_null()){v = T();
return;
}  // namespace platform
if (!j.is_string()) r.Fail(std::string("expected the name of ") + NamedAsset<T>::kKind + ", or null");
try {
    v = T::Load(j.get<std::string>());
} catch (const AssetError& e) {
    r.Fail(e.what());
}
if constexpr (requires { NamedAsset<T>::Named(v); }) NamedAsset<T>::Named(v);
}
static nlohmann::json Write(const T& v, JsonFieldWriter&) {
    if (v.name().empty()) return nullptr;
    return v.name();
}
}
;

/// A text.
template <>
struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& j, std::string& v, JsonFieldReader& r) {
        if (!j.is_string()) r.Fail("expected a text");
        v = j.get<std::string>();
    }
    static nlohmann::json Write(const std::string& v, JsonFieldWriter&) { return v; }
};

/// [x, y].
template <>
struct FieldCodec<Vector2> {
    static void Read(const nlohmann::json& j, Vector2& v, JsonFieldReader& r);
    static nlohmann::json Write(const Vector2& v, JsonFieldWriter&) { return {v.x, v.y}; }
};

/// [x, y] or [x, y, z].
template <>
struct FieldCodec<Vector3> {
    static void Read(const nlohmann::json& j, Vector3& v, JsonFieldReader& r);
    static nlohmann::json Write(const Vector3& v, JsonFieldWriter&) { return {v.x, v.y, v.z}; }
};

/// A colour as every asset writes it: [r, g, b] or [r, g, b, a] with each part in 0..1, or "#rrggbb" /
/// "#rrggbbaa". Nothing when `v` is no such colour.
std::optional<Color> ParseColor(const nlohmann::json& v);

template <>
struct FieldCodec<Color> {
    /// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static void Read(const nlohmann::json& j, Color& v, JsonFieldReader& r);
    static nlohmann::json Write(const Color& v, JsonFieldWriter&) { return {v.r, v.g, v.b, v.a}; }
};

/// A list of the element type's values.
template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& v, JsonFieldReader& r) {
        if (!j.is_array()) r.Fail("expected a list");
        v.clear();
        v.resize(j.size());  // sized once: reference fields are filled into these slots later
        for (size_t i = 0; i < j.size(); ++i) r.ReadElement(i, j[i], v[i]);
    }
    static nlohmann::json Write(const std::vector<T>& v, JsonFieldWriter& w) {
        nlohmann::json a = nlohmann::json::array();
        for (const T& e : v) a.push_back(FieldCodec<T>::Write(e, w));
        return a;
    }
};

namespace detail {
SceneObject* ResolvePath(JsonFieldReader& r, const std::string& path);
std::string PathOf(const SceneObject* o);
template <class T, class O>
T* PickTarget(O& o) {
    if constexpr (std::is_same_v<T, O>)
        return &o;
    else
        return o.template GetComponent<T>();
}
}  // namespace detail

/// A reference names its target's path in the same file, or null.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const nlohmann::json& j, Ref<T>& v, JsonFieldReader& r) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) r.Fail("expected the path of an object, or null");
        if (!r.context().deferred) r.Fail("references cannot be read here");
        const std::string path = j.get<std::string>();
        FieldContext& ctx = r.context();
        // Copy what the message needs: the reader is gone by the time references are filled.
        ctx.deferred->push_back([&v, path, &ctx, where = ctx.Where()] {
            SceneObject* o = ctx.findObject(path);
            if (!o) throw AssetError(ctx.file + ": " + where + ": no object at path \"" + path + "\"");
            T* target = detail::PickTarget<T>(*o);
            if (!target)
                throw AssetError(ctx.file + ": " + where + ": object \"" + path +
                                 "\" lacks the referenced component");
            v = Ref<T>(target);
        });
    }
    static nlohmann::json Write(const Ref<T>& v, JsonFieldWriter&) {
        T* t = v.Get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<SceneObject, T>)
            return detail::PathOf(t);
        else
            return detail::PathOf(&t->gameObject());
    }
};

/// A struct with its own Fields list reads and writes as a nested object.
template <class T>
concept HasFields = std::is_class_v<T> && requires(T t, JsonFieldReader& r) {
    t.Fields(r);
};

/// An object with the struct's own fields.
template <class T>
struct FieldCodec<T, std::enable_if_t<HasFields<T>>> {
    /// Reading is visiting its fields and nothing more, so a copy may be made field by field instead.
    static constexpr bool kReadsNestedFields = true;
    static void Read(const nlohmann::json& j, T& v, JsonFieldReader& r) { r.ReadNested(j, v); }
    static nlohmann::json Write(const T& v, JsonFieldWriter&) {
        JsonFieldWriter nested;
        const_cast<T&>(v).Fields(nested);
        return nested.out;
    }
};

}  // namespace platform
