#pragma once
// Sprites drawn from small JSON recipes instead of image files. The drawing code (SpriteRaster.h) rasterises
// a recipe at the pixel size it is shown at, so every shape is described by a signed distance and edges stay
// crisp at any size. This file reads and checks a recipe.
//
// ----------------------------------------------------------------------------------------------------------
// Sprite recipe format
// ----------------------------------------------------------------------------------------------------------
// A recipe is one JSON object:
//
//   {
//     "size": [1, 1],             natural size in world units (width, height)            default [1, 1]
//     "pixelsPerUnit": 100,       pixels per world unit when drawn at natural size        default 100
//     "pivot": [0.5, 0.5],        fraction of the sprite from its bottom-left corner      default the centre
//     "border": 0.3,              optional 9-slice border for stretchable boxes: one fraction for all four
//                                 sides or {"left", "right", "top", "bottom"}, each a fraction of the
//                                 sprite's width (left, right) or height (top, bottom); opposite sides add up
//                                 to < 1
//     "layers": [ ... ]           drawn in order, each over the ones before it (required, may be empty)
//   }
//
// Drawing area. The origin is the middle of the sprite, x grows right and y grows up. The longer side of
// "size" spans -0.5..0.5 and the shorter side proportionally less, so a square sprite is the square
// -0.5..0.5 and a circle of radius 0.5 touches all four edges. Lengths (radius, width, ...) are in the same
// units. A sprite rasterised at a pixel size of another aspect is stretched to fit.
//
// Colours: [r, g, b] or [r, g, b, a] with each number in 0..1, or "#rrggbb" / "#rrggbbaa".
// Angles are in degrees, counter-clockwise, 0 pointing right.
//
// Every layer has:
//   "type"      required, one of the types below
//   "opacity"   0..1, multiplies the layer                                               default 1
//   "mask"      optional shape object (type circle, ring, roundedBox, polygon or star with that shape's
//               geometry fields, no colour); the layer only shows inside it, with the same soft edge
//
// Filled shapes:
//   circle      "center" [x, y] (default [0, 0]), "radius" (required), "color" (required)
//   ring        "center", "radius" = outer edge (required), "thickness" of the band inward (required),
//               "color" (required)
//   roundedBox  "center", "size" [w, h] (required), "cornerRadius" (default 0, at most half the
//               shorter side), "color" (required)
//   polygon     "points" [[x, y], ...] (at least 3, either winding), "color" (required)
//   star        "center", "radius" to the tips (required), "innerRadius" (default half the radius),
//               "tips" (whole number >= 3, default 5), "rotation" (default 0: one tip straight up),
//               "color" (required)
// Paints that fill the whole area unless masked:
//   gradient    "kind" "linear" (default) or "radial"; "stops": two or more colours spread evenly, or
//               objects {"at": 0..1, "color": c} in rising order (required).
//               linear: "angle" the colours run along (default 90: first stop at the bottom, last at the
//               top), spanning the whole area. radial: "center" (default [0, 0]) and "radius" where the
//               last stop is reached (default 0.5).
//   stripes     "colors" [a, b] (required), "width" of each band (required), "angle" the bands run along
//               (default 0: horizontal bands), "offset" shifting the bands across (default 0)
//   dots        "color" (required), "radius" (required), "spacing" between dot centres (required),
//               "stagger" every other row shifted by half a spacing (default true), "offset" [x, y]
// Other:
//   face        two eyes and a mouth placed on a head circle (the circle itself is not drawn):
//               "center" (default [0, 0]), "radius" of the head (default 0.5),
//               "expression" "smile" (default), "grin", "surprised" or "sleepy",
//               "eyes" "dot", "oval" (with a white highlight), "happy" (arcs up) or "closed" (arcs down);
//               default "closed" for sleepy and "dot" otherwise,
//               "color" of eyes and mouth (default "#2b2233"), "blush" optional cheek colour,
//               "look" [x, y] in -1..1 turning the features that way (default [0, 0])
//   glow        soft radial falloff: "center", "radius" (required), "color" (required, its alpha is the
//               strength at the centre), "falloff" exponent, higher is tighter (default 2),
//               "inner" fraction of the radius held at full strength (default 0)
//
// Any object may carry a "comment" string, which is ignored. Any other unknown field is an error, so a typo
// never passes silently. A broken recipe throws AssetError naming the recipe and the field, e.g.
//   sprite recipe "ball_plain": layers[1].radius: expected a number
// ----------------------------------------------------------------------------------------------------------
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/AssetError.h"
#include "platform/core/Math.h"

namespace platform {

/// Geometry of a filled layer or a mask. Stars are turned into polygons when parsed.
struct SpriteShape {
    enum class Kind { Circle, Ring, RoundedBox, Polygon };
    Kind kind = Kind::Circle;
    Vector2 center;
    float radius = 0;             // circle, ring (outer edge)
    float thickness = 0;          // ring
    Vector2 size;                 // roundedBox
    float cornerRadius = 0;       // roundedBox
    std::vector<Vector2> points;  // polygon
};

struct FillLayer {
    SpriteShape shape;
    Color color;
};

struct GradientStop {
    float at = 0;
    Color color;
};

struct GradientLayer {
    bool radial = false;
    float angle = 90;
    Vector2 center;
    float radius = 0.5f;
    std::vector<GradientStop> stops;
};

struct StripesLayer {
    Color colorA, colorB;
    float width = 0.1f;
    float angle = 0;
    float offset = 0;
};

struct DotsLayer {
    Color color;
    float radius = 0.05f;
    float spacing = 0.2f;
    bool stagger = true;
    Vector2 offset;
};

enum class FaceExpression { Smile, Grin, Surprised, Sleepy };
enum class EyeStyle { Dot, Oval, Happy, Closed };

struct FaceLayer {
    Vector2 center;
    float radius = 0.5f;
    FaceExpression expression = FaceExpression::Smile;
    EyeStyle eyes = EyeStyle::Dot;
    Color color{0.169f, 0.133f, 0.2f, 1};
    std::optional<Color> blush;
    Vector2 look;
};

struct GlowLayer {
    Vector2 center;
    float radius = 0.5f;
    Color color;
    float falloff = 2;
    float inner = 0;
};

struct SpriteLayer {
    std::variant<FillLayer, GradientLayer, StripesLayer, DotsLayer, FaceLayer, GlowLayer> paint;
    std::optional<SpriteShape> mask;
    float opacity = 1;
};

/// 9-slice border, each side a fraction of the sprite's width or height.
struct SliceBorder {
    float left = 0, right = 0, top = 0, bottom = 0;
};

/// A checked sprite recipe, ready to rasterise at any size.
struct SpriteRecipe {
    /// Coordinates and lengths are held within ±kFar drawing units, so nothing overflows.
    static constexpr float kFar = 100;

    std::string name;
    Vector2 size{1, 1};
    float pixelsPerUnit = 100;
    Vector2 pivot{0.5f, 0.5f};
    std::optional<SliceBorder> border;
    std::vector<SpriteLayer> layers;
    /// A hash of the recipe's text as parsed: recipes that say the same thing share it.
    uint64_t fingerprint = 0;

    /// Checks and reads a recipe; `name` is used in error messages. Throws AssetError on bad input.
    static SpriteRecipe Parse(const nlohmann::json& recipe, const std::string& name);
    /// Reads and parses a recipe file, named after the file's stem. Throws AssetError if the file cannot be
    /// read, is not JSON, or is not a valid recipe.
    static SpriteRecipe Load(const std::filesystem::path& file);

    /// Pixel size when drawn at natural size: size × pixelsPerUnit, at least 1.
    int NaturalWidth() const;
    /// The same for the height.
    int NaturalHeight() const;
};

}  // namespace platform
