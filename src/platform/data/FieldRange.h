#pragma once
// What a designer number may hold, by what it means: the ranges field lists give their numbers (see
// FieldIO.h for how reading checks them). Light enough for any component's header.
namespace platform {

/// The sound values of a designer number, by what it means. A field list gives one as a third argument,
///     v("radius", radius, kLength);
/// and reading refuses any value outside it, naming the field: a vector's parts, a curve's values and a
/// list's entries must each lie in it. Every other visitor of a field list takes the range and ignores it.
struct FieldRange {
    double lowest;
    double highest;
    bool aboveLowest;  // the lowest itself lies outside: a length must be more than 0
    const char* what;  // what the number is, for the message ("a length in world units")
};

// World units: the shaft is some hundreds long; nothing a designer places lies beyond these.
inline constexpr FieldRange kLength{0, 1e4, true, "a length in world units"};
inline constexpr FieldRange kDistance{0, 1e4, false, "a distance in world units"};
inline constexpr FieldRange kCoordinate{-1e5, 1e5, false, "a position in world units"};
inline constexpr FieldRange kSpeed{-1e4, 1e4, false, "a speed in world units a second"};
inline constexpr FieldRange kSeconds{0, 3600, false, "a time in seconds"};
inline constexpr FieldRange kFraction{0, 1, false, "a fraction"};
inline constexpr FieldRange kFactor{0, 1e3, false, "a factor"};
inline constexpr FieldRange kSignedFactor{-1e3, 1e3, false, "a factor"};
inline constexpr FieldRange kMass{0, 1e6, false, "a mass"};
inline constexpr FieldRange kDegrees{-1e5, 1e5, false, "an angle in degrees"};
inline constexpr FieldRange kCount{0, 1e5, false, "a count"};
inline constexpr FieldRange kPixels{-1e5, 1e5, false, "a position in pixels"};
inline constexpr FieldRange kPixelSize{0, 1e5, false, "a size in pixels"};

}  // namespace platform
