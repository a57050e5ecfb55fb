#pragma once
// Reading one JSON object of a designer recipe (sprite, sound), failing with the recipe's name and the
// field's full path: `sprite recipe "ball_07": layers[1].radius: expected a number, got a string`.
// Unknown fields are errors, so a misspelt one never passes unnoticed; "comment" is always allowed.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/AssetError.h"

namespace platform {

class RecipeFields {
  public:
    /// `kind` names the recipe kind in messages ("sprite", "sound").
    RecipeFields(const char* kind, const std::string& recipe, const nlohmann::json& object, std::string path)
        : kind_(kind), recipe_(recipe), object_(object), path_(std::move(path)) {
        // The getters look fields up by key, so a list or a number is turned away before any of
        // them can run.
        if (!object_.is_object()) Fail(path_, std::string("expected an object, got ") + TypeName(object_));
    }

    /// What kind of JSON value `v` is, as messages say it ("a number").
    static const char* TypeName(const nlohmann::json& v) {
        if (v.is_number()) return "a number";
        if (v.is_string()) return "a string";
        if (v.is_boolean()) return "true/false";
        if (v.is_array()) return "a list";
        if (v.is_object()) return "an object";
        // JSON text has no other kind left at this point.
        return "null";
    }

    /// Throws an AssetError naming the recipe and the field.
    [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
        throw AssetError(std::string(kind_) + " recipe \"" + recipe_ +
                         "\": " + (field.empty() ? "" : field + ": ") + what);
    }
    /// The path of a field of this object, as messages write it ("layers[2].radius").
    std::string PathOf(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
    /// Throws an AssetError naming a field of this object.
    [[noreturn]] void FailAt(const std::string& key, const std::string& what) const {
        Fail(PathOf(key), what);
    }

    /// Whether the object has the field.
    bool Has(const char* key) const { return object_.contains(key); }
    /// A required field as it is written; fails when it is missing.
    const nlohmann::json& Raw(const char* key) const {
        if (!Has(key)) FailAt(key, "missing required field");
        return object_.at(key);
    }

    /// Fails on a field not in `allowed` (a misspelt one); "comment" is always allowed.
    void AllowOnly(const std::vector<const char*>& allowed) const {
        for (const auto& item : object_.items()) {
            const std::string key = item.key();  // a named copy: the lambda below captures it
            if (key == "comment") continue;
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
                FailAt(key, "unknown field");
        }
    }
    /// The same, for a list written in place.
    void AllowOnly(std::initializer_list<const char*> allowed) const {
        AllowOnly(std::vector<const char*>(allowed));
    }

    /// `v` as a finite number within `lo`..`hi`; fails naming `path` otherwise.
    double NumberValue(const nlohmann::json& v, const std::string& path, double lo, double hi) const {
        if (!v.is_number()) Fail(path, std::string("expected a number, got ") + TypeName(v));
        const double d = v.get<double>();
        // Both ends are allowed: for 0..1, 1 passes and 1.5 fails. NaN is neither below lo nor
        // above hi, so it needs the isfinite test.
        if (!std::isfinite(d) || d < lo || d > hi) {
            std::ostringstream s;
            s << "expected a number in " << lo << ".." << hi << ", got " << d;
            Fail(path, s.str());
        }
        return d;
    }
    /// A number field within `lo`..`hi`; `fallback` when it is absent (without one, it is required).
    double Number(const char* key, std::optional<double> fallback, double lo, double hi) const {
        if (!Has(key)) {
            if (!fallback) FailAt(key, "missing required field");
            // The fallback is not held to lo..hi.
            return *fallback;
        }
        return NumberValue(object_.at(key), PathOf(key), lo, hi);
    }
    /// A number field that must be there, within `lo`..`hi`.
    double Required(const char* key, double lo, double hi) const { return Number(key, std::nullopt, lo, hi); }

    /// A true/false field, or `fallback` when it is absent.
    bool Bool(const char* key, bool fallback) const {
        // Only a missing field takes the fallback; one that is present but null fails below.
        if (!Has(key)) return fallback;
        const nlohmann::json& v = object_.at(key);
        if (!v.is_boolean()) FailAt(key, std::string("expected true or false, got ") + TypeName(v));
        return v.get<bool>();
    }

    /// One of a few names; without a fallback the field is required.
    std::string Choice(const char* key, std::initializer_list<const char*> options,
                       std::optional<const char*> fallback) const {
        // Built before any check because all three messages below list the options.
        std::string all;
        for (const char* o : options) all += std::string(all.empty() ? "" : ", ") + "\"" + o + "\"";
        if (!Has(key)) {
            if (!fallback) FailAt(key, "missing required field (one of " + all + ")");
            // Returned as it is, without being looked up among the options.
            return *fallback;
        }
        const nlohmann::json& v = object_.at(key);
        if (!v.is_string()) FailAt(key, std::string("expected one of ") + all + ", got " + TypeName(v));
        const std::string s = v.get<std::string>();
        for (const char* o : options)
            if (s == o) return s;
        FailAt(key, "unknown value \"" + s + "\", expected one of " + all);
    }

    /// The recipe object being read.
    const nlohmann::json& object() const { return object_; }
    /// The recipe's name, as messages say it.
    const std::string& recipe() const { return recipe_; }

  protected:
    const char* kind_;
    // This and object_ are references: the recipe name and the JSON must outlive this object, so
    // neither may be a temporary.
    const std::string& recipe_;
    const nlohmann::json& object_;
    std::string path_;
};

}  // namespace platform
