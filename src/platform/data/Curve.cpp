/*
 * Evaluates curves as cubic Hermite pieces, finds their true extremes and converts them to and
 * from JSON. Evaluation and the extremes rely on the keys being sorted by time, which the
 * constructor ensures for keys in any order. Reading is stricter: it checks the keys, fills in
 * omitted tangents and builds the curve last. Range checks use the extremes, so an overshoot
 * between two keys counts as well.
 */
#include "platform/data/Curve.h"

#include <algorithm>
#include <cmath>

#include "platform/data/FieldIO.h"

namespace platform {

// Both tangents equal the line's slope, 100 / 100 = 1, which makes the cubic a straight line.
Curve::Curve() : keys_{{0, 0, 1, 1}, {100, 100, 1, 1}} {}

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    // The stable sort keeps keys of equal time in the order given, so they form a jump from the
    // earlier one to the later.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // With t strictly between the first and last times, hi is neither the first key nor the end,
    // so hi - 1 is valid.
    const auto hi = std::upper_bound(keys_.begin(), keys_.end(), t,
                                     [](float x, const CurveKey& k) { return x < k.time; });
    const CurveKey& b = *hi;
    const CurveKey& a = *(hi - 1);
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    const float s = (t - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are value per unit of time while s runs from 0 to 1, hence the factor span. On the
    // default curve t = 25 gives 14.0625 + 15.625 - 4.6875 = 25.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

namespace {

/// The largest value of the Hermite piece from `a` to `b`: at its ends, or where its slope is zero.
double HighestBetween(const CurveKey& a, const CurveKey& b) {
    const double span = static_cast<double>(b.time) - a.time;
    const double v0 = a.value, v1 = b.value, m0 = span * a.outTangent, m1 = span * b.inTangent;
    // The piece as A s^3 + B s^2 + C s + v0 over s in 0..1.
    const double A = 2 * v0 + m0 - 2 * v1 + m1, B = -3 * v0 - 2 * m0 + 3 * v1 - m1, C = m0;
    auto at = [&](double s) { return ((A * s + B) * s + C) * s + v0; };
    double highest = std::max(v0, v1);
    auto consider = [&](double s) {
        if (s > 0 && s < 1) highest = std::max(highest, at(s));
    };
    // Zeros of the slope 3A s^2 + 2B s + C.
    if (A == 0) {
        // Without a cubic term the slope is linear and has one zero; with B zero too the piece is
        // straight and an end is highest.
        if (B != 0) consider(-C / (2 * B));
        return highest;
    }
    // The quadratic formula with its factors of 2 cancelled. Values 0 and 0 with m0 = 4, m1 = 0
    // give A = 4, B = -8, C = 4 and d = 16; the zeros are s = 1, an end already counted, and s =
    // 1/3, where the piece peaks at 16/27.
    const double d = B * B - 3 * A * C;
    if (d < 0) return highest;
    consider((-B + std::sqrt(d)) / (3 * A));
    consider((-B - std::sqrt(d)) / (3 * A));
    return highest;
}

CurveKey Negated(CurveKey k) {
    k.value = -k.value;
    k.inTangent = -k.inTangent;
    k.outTangent = -k.outTangent;
    return k;
}

}  // namespace

double Curve::Highest() const {
    if (keys_.empty()) return 0;
    double highest = keys_.front().value;
    for (size_t i = 1; i < keys_.size(); ++i) {
        highest = std::max(highest, static_cast<double>(keys_[i].value));
        // Keys of equal time have no piece between them, only their own values.
        if (keys_[i].time > keys_[i - 1].time)
            highest = std::max(highest, HighestBetween(keys_[i - 1], keys_[i]));
    }
    return highest;
}

double Curve::Lowest() const {
    std::vector<CurveKey> negated;
    negated.reserve(keys_.size());
    for (const CurveKey& k : keys_) negated.push_back(Negated(k));
    Curve mirror;
    // Negation leaves the times alone, so the keys are still sorted and can replace the default
    // ones directly.
    mirror.keys_ = std::move(negated);
    return -mirror.Highest();
}

std::optional<std::string> OutsideRange(const Curve& curve, const FieldRange& range) {
    for (const double extreme : {curve.Lowest(), curve.Highest()})
        if (!InRange(extreme, range)) return Expected(range, "but the curve reaches", extreme);
    return std::nullopt;
}

void FieldCodec<Curve>::Read(const nlohmann::json& j, Curve& v, JsonFieldReader& r) {
    if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
        r.Fail("expected {\"keys\": [[time, value, inTangent?, outTangent?], ...]} with at least one key");
    std::vector<CurveKey> keys;
    std::vector<bool> tangentsGiven;
    for (const auto& k : j["keys"]) {
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            r.Fail("a key is [time, value] or [time, value, in, out]");
        float n[4] = {};
        for (size_t i = 0; i < k.size(); ++i) {
            const std::optional<float> f = FiniteFloat(k[i]);
            if (!f) r.Fail("curve keys hold finite numbers within ±3.4e38");
            n[i] = *f;
        }
        CurveKey key{n[0], n[1]};
        if (k.size() == 4) key.inTangent = n[2], key.outTangent = n[3];
        keys.push_back(key);
        tangentsGiven.push_back(k.size() == 4);
    }
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i].time <= keys[i - 1].time) r.Fail("curve key times must rise");
    // Times are play counts or seconds: a million of either is a slip of the hand, and would stretch the
    // curve out of shape between its last keys.
    constexpr float kLatestTime = 1e6f;
    // The times rise, so checking the first and last covers the rest.
    if (keys.front().time < -kLatestTime || keys.back().time > kLatestTime)
        r.Fail("curve key times lie within ±1e6");
    // Keys written without tangents take the slope through their neighbours, so a few keys make a smooth
    // ramp.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (tangentsGiven[i]) continue;
        // An end key stands in for its own missing neighbour. Keys (0, 0), (10, 20), (20, 60) get
        // slopes 2, 3 and 4; a lone key has dt = 0 and gets 0.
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
    // Tangents are written even where they were derived, so reading the result back does not work
    // them out again.
    for (const CurveKey& k : v.keys()) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return {{"keys", keys}};
}

}  // namespace platform
