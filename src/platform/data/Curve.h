#pragma once
// A tuning curve: keys with tangents, evaluated by cubic Hermite between neighbouring keys and held at
// the end keys outside them. Written in designer files as
//     {"keys": [[time, value], [time, value, inTangent, outTangent], ...]}
// (tangents default to the slope towards the neighbouring keys).
#include <optional>
#include <string>
#include <vector>

#include "platform/data/FieldCodec.h"

namespace platform {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class Curve {
  public:
    /// The straight line through (0, 0) and (100, 100): on 0..100 the value equals the argument.
    Curve();
    /// A curve through `keys` (sorted by time here), Hermite between them with their tangents.
    explicit Curve(std::vector<CurveKey> keys);
    /// The value at `t`: the first or last key's value outside the keys.
    float Evaluate(float t) const;
    /// The largest value the curve takes anywhere: between keys it can rise above them. Worked out in
    /// double, so a curve whose values overflow a float still reports how large they are.
    double Highest() const;
    /// The smallest, likewise.
    double Lowest() const;
    /// Its keys, sorted by time.
    const std::vector<CurveKey>& keys() const { return keys_; }

  private:
    std::vector<CurveKey> keys_;  // sorted by time
};

/// Why some value of the curve, between its keys too, lies outside `range`; nothing when none does.
std::optional<std::string> OutsideRange(const Curve& curve, const FieldRange& range);

/// {"keys": [[time, value] or [time, value, inTangent, outTangent], ...]}, at least one key.
template <>
struct FieldCodec<Curve> {
    static void Read(const nlohmann::json& j, Curve& v, JsonFieldReader& r);
    static nlohmann::json Write(const Curve& v, JsonFieldWriter&);
};

}  // namespace platform
