#include "platform/data/Curve.h"

#include <algorithm>

#include "platform/data/FieldIO.h"

namespace platform {

Curve::Curve() : keys_{{0, 0, 1, 1}, {100, 100, 1, 1}} {}

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    const auto hi = std::upper_bound(keys_.begin(), keys_.end(), t,
                                     [](float x, const CurveKey& k) { return x < k.time; });
    const CurveKey& b = *hi;
    const CurveKey& a = *(hi - 1);
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    const float s = (t - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

void FieldCodec<Curve>::Read(const nlohmann::json& j, Curve& v, JsonFieldReader& r) {
    if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
        r.Fail("expected {\"keys\": [[time, value, inTangent?, outTangent?], ...]} with at least one key");
    std::vector<CurveKey> keys;
    std::vector<bool> tangentsGiven;
    for (const auto& k : j["keys"]) {
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            r.Fail("a key is [time, value] or [time, value, in, out]");
        for (const auto& n : k)
            if (!n.is_number()) r.Fail("curve keys hold numbers");
        CurveKey key{k[0].get<float>(), k[1].get<float>()};
        if (k.size() == 4) key.inTangent = k[2].get<float>(), key.outTangent = k[3].get<float>();
        keys.push_back(key);
        tangentsGiven.push_back(k.size() == 4);
    }
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i].time <= keys[i - 1].time) r.Fail("curve key times must rise");
    // Keys written without tangents take the slope through their neighbours, so a few keys make a smooth
    // ramp.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (tangentsGiven[i]) continue;
        const CurveKey& prev = keys[i == 0 ? i : i - 1];
        const CurveKey& next = keys[i + 1 < keys.size() ? i + 1 : i];
        const float dt = next.time - prev.time;
        const float slope = dt > 0 ? (next.value - prev.value) / dt : 0;
        keys[i].inTangent = keys[i].outTangent = slope;
    }
    v = Curve(std::move(keys));
}

nlohmann::json FieldCodec<Curve>::Write(const Curve& v, JsonFieldWriter&) {
    nlohmann::json keys = nlohmann::json::array();
    for (const CurveKey& k : v.keys()) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return {{"keys", keys}};
}

}  // namespace platform
