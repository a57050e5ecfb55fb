#pragma once
// Small value types shared by the whole engine: vectors, colours and a few helpers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    /// A point or offset on the plane; in world units or reference pixels, as its use says.
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2&) const = default;
    /// Distance from the origin.
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    /// A position, offset or per-axis scale; world units, y up.
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    /// The point on the plane, at depth 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector3&) const = default;
    /// The point on the plane, its depth dropped.
    constexpr Vector2 xy() const { return {x, y}; }
    /// Distance from the origin.
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    /// The scale that changes nothing.
    static constexpr Vector3 One() { return {1, 1, 1}; }
    /// The same factor on every axis.
    static constexpr Vector3 Uniform(float s) { return {s, s, s}; }
    /// Component-wise product.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    /// Straight-line distance between two points.
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
    /// Linear interpolation with the factor held within 0..1.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return a + (b - a) * t;
    }
};

/// Red, green, blue, alpha, each in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    /// Channel by channel from `x` (t 0) to `y` (t 1), with `t` held within 0..1.
    static Color Lerp(Color x, Color y, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

namespace math {
/// One more, held at the largest int: a stored count never wraps to a negative one.
constexpr int SaturatingIncrement(int v) {
    return v < std::numeric_limits<int>::max() ? v + 1 : v;
}
inline float Clamp(float v, float lo, float hi) {
    return std::max(lo, std::min(hi, v));
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
inline constexpr float kDeg2Rad = 3.14159265358979f / 180.0f;

/// A 64-bit result held within the 32-bit range, so money and counters stop at the largest value instead
/// of wrapping round to a negative one.
constexpr int SaturateToInt(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
/// Truncated toward zero and held within the int range, NaN as 0: a float from designer data becomes a
/// count without the undefined conversion of a value beyond 32 bits.
inline int TruncateToInt(float v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(static_cast<double>(v), double{std::numeric_limits<int>::min()},
                                       double{std::numeric_limits<int>::max()}));
}
constexpr int SaturatingAdd(int a, int b) {
    return SaturateToInt(std::int64_t{a} + b);
}
constexpr int SaturatingMultiply(int a, int b) {
    return SaturateToInt(std::int64_t{a} * b);
}
}  // namespace math

}  // namespace platform
