/*
 * Checks JSON values as they become designer fields, and words the errors for those that do not
 * fit. The vector and colour codecs test a value's shape first and assign the field only once
 * every part has passed. A refusal goes through the reader, which joins file, object, component
 * and field path into one AssetError. The range helpers only return a message, so that their
 * caller can decide which field to blame.
 */
#include "platform/data/FieldIO.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/SceneObject.h"

namespace platform {

// Joins names with dots and puts indices in brackets: the steps "rows", 2, "speed" give
// "rows[2].speed". An empty name marks a list index.
std::string JsonFieldReader::FieldPath() const {
    std::string path;
    for (const Step& step : fieldPath_) {
        if (step.name.empty()) {
            path += "[";  // appended: GCC 12 warns falsely on a chain of temporaries
            path += std::to_string(step.index);
            path += "]";
            continue;
        }
        if (!path.empty()) path += ".";
        path += step.name;
    }
    return path;
}

// Throwing leaves the path steps in place, so a reader that has failed must not go on reading.
void JsonFieldReader::Fail(const std::string& message) const {
    throw AssetError(context_.file + ": " + context_.Where() + ": field \"" + FieldPath() + "\": " + message);
}

// Call it after the field list has run: seen_ then holds each name visited, including those the
// JSON left out. The first unknown key throws.
void JsonFieldReader::RejectUnknownKeys(const std::vector<std::string>& alsoAllowed) const {
    if (!object_.is_object()) return;
    for (const auto& [key, value] : object_.items()) {
        const bool known = std::find(seen_.begin(), seen_.end(), key) != seen_.end() ||
                           std::find(alsoAllowed.begin(), alsoAllowed.end(), key) != alsoAllowed.end();
        if (known) continue;
        const std::string where = FieldPath();
        throw AssetError(context_.file + ": " + context_.Where() + ": field \"" +
                         (where.empty() ? key : where + "." + key) + "\": no such field");
    }
}

// The two parameter types differ so that both a negative 64-bit minimum and the largest unsigned
// 64-bit maximum fit.
void detail::FailBeyond(JsonFieldReader& r, long long lowest, unsigned long long highest) {
    std::string message = "expected a whole number from ";  // appended: GCC 12 warns falsely on a chain
    message += std::to_string(lowest);
    message += " to ";
    message += std::to_string(highest);
    r.Fail(message);
}

bool InRange(double value, const FieldRange& range) {
    // The negated comparisons count NaN as too low, so it is refused. With kLength, 0 is refused
    // and 10000 accepted.
    const bool low = range.aboveLowest ? !(value > range.lowest) : !(value >= range.lowest);
    return !low && value <= range.highest;
}

std::string Expected(const FieldRange& range, const char* but, double value) {
    char text[200];
    std::snprintf(text, sizeof text, "expected %s %s %g to %g, %s %g", range.what,
                  range.aboveLowest ? "above" : "from", range.lowest, range.highest, but, value);
    return text;
}

std::optional<std::string> OutsideRange(double value, const FieldRange& range) {
    if (InRange(value, range)) return std::nullopt;
    return Expected(range, "not", value);
}

std::optional<float> FiniteFloat(const nlohmann::json& j) {
    if (!j.is_number()) return std::nullopt;
    const double d = j.get<double>();
    // Compared as a double, before narrowing: 1e39 yields nothing instead of reaching a cast that
    // cannot represent it.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(d);
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void FieldCodec<Vector2>::Read(const nlohmann::json& j, Vector2& v, JsonFieldReader& r) {
    if (!j.is_array() || j.size() != 2) r.Fail("expected [x, y]");
    v = {NumberOf<float>(j[0], r), NumberOf<float>(j[1], r)};
}

void FieldCodec<Vector3>::Read(const nlohmann::json& j, Vector3& v, JsonFieldReader& r) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) r.Fail("expected [x, y] or [x, y, z]");
    // Two entries set z to 0, replacing any default the field had.
    v = {NumberOf<float>(j[0], r), NumberOf<float>(j[1], r), j.size() == 3 ? NumberOf<float>(j[2], r) : 0.0f};
}

std::optional<Color> ParseColor(const nlohmann::json& v) {
    // Alpha stays 1 when only three channels are given.
    float channels[4] = {1, 1, 1, 1};
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
        // Takes two digits per channel: "#ff8000" gives 255, 128 and 0, each divided by 255.
        for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
    } else {
        if (!v.is_array() || v.size() < 3 || v.size() > 4) return std::nullopt;
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return std::nullopt;
            const double channel = v[i].get<double>();
            // Written so that NaN fails too.
            if (!(channel >= 0 && channel <= 1)) return std::nullopt;
            channels[i] = static_cast<float>(channel);
        }
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

void FieldCodec<Color>::Read(const nlohmann::json& j, Color& v, JsonFieldReader& r) {
    const std::optional<Color> c = ParseColor(j);
    if (!c) r.Fail("expected a colour: [r, g, b] or [r, g, b, a] in 0..1, or \"#rrggbb\" / \"#rrggbbaa\"");
    v = *c;
}

JsonValue::JsonValue(const nlohmann::json& value) : value_(std::make_shared<const nlohmann::json>(value)) {}

const nlohmann::json& JsonValue::get() const {
    // Static, so the reference returned for an empty value stays valid.
    static const nlohmann::json null;
    return value_ ? *value_ : null;
}

// Needs a non-null object; the reference codec writes null itself before calling this. Defined
// here because the header only forward-declares SceneObject.
std::string detail::PathOf(const SceneObject* o) {
    return o->Path();
}

}  // namespace platform
