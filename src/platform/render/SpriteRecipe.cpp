/*
 * Reads a sprite recipe from JSON, checks it and fills in defaults. Parse reads the settings of
 * the whole sprite and hands each entry of "layers" to ParseLayer, which reads opacity and mask
 * and lets ParsePaint pick the reader for the layer's type. Filled layers and masks share
 * ParseShape. Values are read through Fields, which knows the path to name in an error. Load hands
 * out a recipe that was read ahead if there is one, and otherwise goes through the same Read.
 */
#include "platform/render/SpriteRecipe.h"

#include "platform/data/FieldIO.h"
#include "platform/data/JsonFile.h"
#include "platform/data/ReadAhead.h"
#include "platform/data/RecipeFields.h"
#include "platform/persist/RenderCache.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace platform {

using nlohmann::json;

namespace {

const char* TypeName(const json& v) {
    return RecipeFields::TypeName(v);
}

constexpr float kPi = 3.14159265358979f;

// Reads one JSON object of a recipe, failing with the recipe's name and the field's full path.
class Fields : public RecipeFields {
  public:
    Fields(const std::string& recipe, const json& object, std::string path)
        : RecipeFields("sprite", recipe, object, std::move(path)) {}

    // Sprites work in floats: the shared reader's numbers, narrowed.
    float Number(const char* key, std::optional<float> fallback, float lo, float hi) const {
        return static_cast<float>(RecipeFields::Number(key, fallback, lo, hi));
    }
    // Passing no fallback is what marks a field as required, here and in ColorField.
    float Required(const char* key, float lo, float hi) const { return Number(key, std::nullopt, lo, hi); }
    float NumberValue(const json& v, const std::string& path, float lo, float hi) const {
        return static_cast<float>(RecipeFields::NumberValue(v, path, lo, hi));
    }

    Vector2 PointValue(const json& v, const std::string& path) const {
        // Fail must not return, as the next line indexes two elements. ColorValue leans on this
        // too: it has no return after its call.
        if (!v.is_array() || v.size() != 2) Fail(path, "expected a point [x, y]");
        return {NumberValue(v[0], path + "[0]", -100, 100), NumberValue(v[1], path + "[1]", -100, 100)};
    }
    Vector2 Point(const char* key, Vector2 fallback) const {
        return Has(key) ? PointValue(object_.at(key), PathOf(key)) : fallback;
    }

    Color ColorValue(const json& v, const std::string& path) const {
        if (const std::optional<Color> c = ParseColor(v)) return *c;
        Fail(path, "expected a colour: 3 or 4 numbers in 0..1, or \"#rrggbb\" / \"#rrggbbaa\"");
    }
    Color ColorField(const char* key, std::optional<Color> fallback) const {
        if (!Has(key)) {
            if (!fallback) FailAt(key, "missing required field");
            return *fallback;
        }
        return ColorValue(object_.at(key), PathOf(key));
    }
};

constexpr float kFar = SpriteRecipe::kFar;

std::vector<Vector2> StarPoints(Vector2 c, float outer, float inner, int tips, float rotation) {
    std::vector<Vector2> pts;
    for (int i = 0; i < tips * 2; ++i) {
        float r = i % 2 == 0 ? outer : inner;
        // An unrotated star starts with a tip straight up and goes round in steps of pi / tips.
        // Five tips give 10 points, 36 degrees apart, outer and inner by turns.
        float a = (90 + rotation) * math::kDeg2Rad + kPi * static_cast<float>(i) / static_cast<float>(tips);
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

// The geometry fields of a shape type, shared by filled layers and masks.
SpriteShape ParseShape(const Fields& f, const std::string& type) {
    SpriteShape s;
    s.center = f.Point("center", {0, 0});
    if (type == "circle") {
        s.kind = SpriteShape::Kind::Circle;
        s.radius = f.Required("radius", 0, kFar);
    } else if (type == "ring") {
        s.kind = SpriteShape::Kind::Ring;
        s.radius = f.Required("radius", 0, kFar);
        // Thickness is measured inwards from the radius, so the radius is its upper limit; there
        // the hole closes.
        s.thickness = f.Required("thickness", 0, s.radius);
    } else if (type == "roundedBox") {
        s.kind = SpriteShape::Kind::RoundedBox;
        s.size = f.PointValue(f.Raw("size"), f.PathOf("size"));
        if (s.size.x < 0 || s.size.y < 0) f.FailAt("size", "width and height must not be negative");
        // For size 1 x 0.4 the limit is 0.2, where the short sides become half circles. A larger
        // radius would turn the shrunken box in ShapeDistance inside out.
        s.cornerRadius = f.Number("cornerRadius", 0, 0, std::min(s.size.x, s.size.y) / 2);
    } else if (type == "polygon") {
        s.kind = SpriteShape::Kind::Polygon;
        const json& pts = f.Raw("points");
        if (!pts.is_array() || pts.size() < 3) f.FailAt("points", "expected a list of at least 3 points");
        for (size_t i = 0; i < pts.size(); ++i)
            s.points.push_back(f.PointValue(pts[i], f.PathOf("points") + "[" + std::to_string(i) + "]"));
    } else {  // star
        s.kind = SpriteShape::Kind::Polygon;
        float outer = f.Required("radius", 0, kFar);
        float inner = f.Number("innerRadius", outer / 2, 0, outer);
        float tips = f.Number("tips", 5, 3, 64);
        // The number is read as a float, so 5.5 lies within the range and has to be refused here,
        // before the cast would cut it to 5.
        if (tips != std::floor(tips)) f.FailAt("tips", "expected a whole number");
        float rotation = f.Number("rotation", 0, -3600, 3600);
        // The centre goes into the points themselves, because ShapeDistance does not apply it to
        // polygons.
        s.points = StarPoints(s.center, outer, inner, static_cast<int>(tips), rotation);
    }
    return s;
}

// Shapes usable both as filled layers and as masks. A new name also needs its branch in ParseShape
// and its field list in AllowShapeFields.
constexpr std::initializer_list<const char*> kShapeTypes = {"circle", "ring", "roundedBox", "polygon",
                                                            "star"};

bool IsShapeType(const std::string& t) {
    return std::any_of(kShapeTypes.begin(), kShapeTypes.end(), [&](const char* s) { return t == s; });
}

// Refuses keys the shape does not use, so a misspelt optional field is reported instead of quietly
// giving way to its default. `extra` is what the caller allows on top: a filled layer adds
// opacity, mask and color, while a mask adds nothing and so cannot carry a mask of its own.
void AllowShapeFields(const Fields& f, const std::string& type, std::initializer_list<const char*> extra) {
    std::vector<const char*> allowed(extra);
    allowed.push_back("type");
    if (type == "circle") allowed.insert(allowed.end(), {"center", "radius"});
    if (type == "ring") allowed.insert(allowed.end(), {"center", "radius", "thickness"});
    if (type == "roundedBox") allowed.insert(allowed.end(), {"center", "size", "cornerRadius"});
    if (type == "polygon") allowed.insert(allowed.end(), {"points"});
    if (type == "star")
        allowed.insert(allowed.end(), {"center", "radius", "innerRadius", "tips", "rotation"});
    for (const auto& item : f.object().items()) {
        const std::string key = item.key();  // a named copy: the lambda below captures it
        if (key == "comment") continue;
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }))
            f.FailAt(key, "unknown field for type \"" + type + "\"");
    }
}

std::vector<GradientStop> ParseStops(const Fields& f) {
    const json& v = f.Raw("stops");
    std::string path = f.PathOf("stops");
    if (!v.is_array() || v.size() < 2) f.Fail(path, "expected a list of at least 2 colours or stops");
    std::vector<GradientStop> stops;
    for (size_t i = 0; i < v.size(); ++i) {
        std::string at = path + "[" + std::to_string(i) + "]";
        if (v[i].is_object()) {
            Fields stop(f.recipe(), v[i], at);
            stop.AllowOnly({"at", "color"});
            stops.push_back({stop.Required("at", 0, 1), stop.ColorField("color", std::nullopt)});
            if (i > 0 && stops[i].at < stops[i - 1].at) stop.FailAt("at", "stops must be in rising order");
        } else {
            // Plain colours are placed by their index: three of them land at 0, 0.5 and 1. The
            // list has at least two entries, so the divisor is not 0.
            float even = static_cast<float>(i) / static_cast<float>(v.size() - 1);
            stops.push_back({even, f.ColorValue(v[i], at)});
        }
    }
    return stops;
}

// Each paint reads its own fields; the ones every layer has (type, opacity, mask) are allowed everywhere.
FillLayer ParseFill(const Fields& f, const std::string& type) {
    AllowShapeFields(f, type, {"opacity", "mask", "color"});
    return {ParseShape(f, type), f.ColorField("color", std::nullopt)};
}

GradientLayer ParseGradient(const Fields& f) {
    f.AllowOnly({"type", "opacity", "mask", "kind", "stops", "angle", "center", "radius"});
    GradientLayer g;
    g.radial = f.Choice("kind", {"linear", "radial"}, "linear") == "radial";
    g.stops = ParseStops(f);
    g.angle = f.Number("angle", 90, -3600, 3600);
    g.center = f.Point("center", {0, 0});
    // Paint divides by the radius, hence a lower limit above 0. The default reaches from the
    // middle to the ends of the longer side, which is 1 unit long.
    g.radius = f.Number("radius", 0.5f, 1e-4f, kFar);
    return g;
}

StripesLayer ParseStripes(const Fields& f) {
    f.AllowOnly({"type", "opacity", "mask", "colors", "width", "angle", "offset"});
    StripesLayer s;
    const json& colors = f.Raw("colors");
    if (!colors.is_array() || colors.size() != 2) f.FailAt("colors", "expected a list of 2 colours");
    s.colorA = f.ColorValue(colors[0], f.PathOf("colors") + "[0]");
    s.colorB = f.ColorValue(colors[1], f.PathOf("colors") + "[1]");
    s.width = f.Required("width", 1e-4f, kFar);
    s.angle = f.Number("angle", 0, -3600, 3600);
    // At angle 0 the stripes lie flat. With width 0.1 and offset 0, y from 0 to 0.1 is colorA and
    // from 0.1 to 0.2 colorB; a positive offset moves the pattern down.
    s.offset = f.Number("offset", 0, -kFar, kFar);
    return s;
}

DotsLayer ParseDots(const Fields& f) {
    f.AllowOnly({"type", "opacity", "mask", "color", "radius", "spacing", "stagger", "offset"});
    DotsLayer d;
    d.color = f.ColorField("color", std::nullopt);
    d.radius = f.Required("radius", 0, kFar);
    // Paint divides by the spacing, so it must stay above 0. The radius is not tied to it: above
    // half the spacing, neighbouring dots run together.
    d.spacing = f.Required("spacing", 1e-3f, kFar);
    d.stagger = f.Bool("stagger", true);
    d.offset = f.Point("offset", {0, 0});
    return d;
}

// Whatever matches no branch becomes Smile, "smile" itself included, so a name added to the list
// in ParseFace needs a branch here too. ParseEyes does the same with Dot.
FaceExpression ParseExpression(const std::string& e) {
    return e == "grin"        ? FaceExpression::Grin
           : e == "surprised" ? FaceExpression::Surprised
           : e == "sleepy"    ? FaceExpression::Sleepy
                              : FaceExpression::Smile;
}

EyeStyle ParseEyes(const std::string& eyes) {
    return eyes == "oval"     ? EyeStyle::Oval
           : eyes == "happy"  ? EyeStyle::Happy
           : eyes == "closed" ? EyeStyle::Closed
                              : EyeStyle::Dot;
}

FaceLayer ParseFace(const Fields& f) {
    f.AllowOnly(
        {"type", "opacity", "mask", "center", "radius", "expression", "eyes", "color", "blush", "look"});
    FaceLayer face;
    face.center = f.Point("center", {0, 0});
    face.radius = f.Number("radius", 0.5f, 0, kFar);
    std::string e = f.Choice("expression", {"smile", "grin", "surprised", "sleepy"}, "smile");
    face.expression = ParseExpression(e);
    // The fallback for the eyes depends on the expression: a sleepy face gets closed ones when the
    // recipe names none.
    face.eyes =
        ParseEyes(f.Choice("eyes", {"dot", "oval", "happy", "closed"}, e == "sleepy" ? "closed" : "dot"));
    face.color = f.ColorField("color", face.color);
    if (f.Has("blush")) face.blush = f.ColorField("blush", std::nullopt);
    face.look = f.Point("look", {0, 0});
    // PointValue takes coordinates up to 100, far too wide here: the painter shifts the face by
    // 0.22 radii per unit, and LayerBounds leaves room only for a shift of about that size.
    if (std::abs(face.look.x) > 1 || std::abs(face.look.y) > 1) f.FailAt("look", "expected x and y in -1..1");
    return face;
}

GlowLayer ParseGlow(const Fields& f) {
    f.AllowOnly({"type", "opacity", "mask", "center", "radius", "color", "falloff", "inner"});
    GlowLayer g;
    g.center = f.Point("center", {0, 0});
    g.radius = f.Required("radius", 1e-4f, kFar);
    g.color = f.ColorField("color", std::nullopt);
    g.falloff = f.Number("falloff", 2, 0.05f, 64);
    // Kept below 1 because Paint divides by 1 - inner. The falloff has a lower limit above 0 for
    // the rim's sake: pow(0, 0) is 1, which would leave full colour there.
    g.inner = f.Number("inner", 0, 0, 0.999f);
    return g;
}

// A type that matches nothing ends in FailAt, which must not return. A new kind of layer also
// needs a Paint overload for the visit in Rasterize.
decltype(SpriteLayer::paint) ParsePaint(const Fields& f, const std::string& type) {
    if (IsShapeType(type)) return ParseFill(f, type);
    if (type == "gradient") return ParseGradient(f);
    if (type == "stripes") return ParseStripes(f);
    if (type == "dots") return ParseDots(f);
    if (type == "face") return ParseFace(f);
    if (type == "glow") return ParseGlow(f);
    f.FailAt("type",
             "unknown layer type \"" + type +
                 "\" (expected circle, ring, roundedBox, polygon, star, gradient, stripes, dots, face or "
                 "glow)");
}

// The nested object gets its own Fields, so errors point into the mask. Its type has no fallback:
// a mask without one is an error.
std::optional<SpriteShape> ParseMask(const Fields& f) {
    if (!f.Has("mask")) return std::nullopt;
    Fields m(f.recipe(), f.object().at("mask"), f.PathOf("mask"));
    std::string type = m.Choice("type", kShapeTypes, std::nullopt);
    AllowShapeFields(m, type, {});
    return ParseShape(m, type);
}

std::string LayerType(const Fields& f) {
    const json& type = f.Raw("type");
    if (!type.is_string()) f.FailAt("type", std::string("expected a string, got ") + TypeName(type));
    return type.get<std::string>();
}

SpriteLayer ParseLayer(const std::string& recipe, const json& v, const std::string& path) {
    Fields f(recipe, v, path);
    std::string type = LayerType(f);
    SpriteLayer layer;
    layer.opacity = f.Number("opacity", 1, 0, 1);
    layer.mask = ParseMask(f);
    layer.paint = ParsePaint(f, type);
    return layer;
}

}  // namespace

SpriteRecipe SpriteRecipe::Parse(const json& recipe, const std::string& name) {
    Fields f(name, recipe, "");
    f.AllowOnly({"size", "pixelsPerUnit", "pivot", "border", "layers"});
    SpriteRecipe r;
    r.name = name;
    // Part of the key under which rendered pixels are kept. The dump has sorted keys and no
    // layout, so spacing and key order in the file do not matter, but a changed value does, even
    // that of a "comment".
    r.fingerprint = RenderCache::Hash(recipe.dump());
    r.size = f.Point("size", {1, 1});
    // Rasterize divides by the longer side and by the size of a pixel, so neither side may be 0.
    if (r.size.x <= 0 || r.size.y <= 0) f.FailAt("size", "width and height must be above 0");
    r.pixelsPerUnit = f.Number("pixelsPerUnit", 100, 0.01f, 10000);
    r.pivot = f.Point("pivot", {0.5f, 0.5f});
    if (f.Has("border")) {
        const json& b = recipe.at("border");
        SliceBorder border;
        if (b.is_number()) {
            // One number serves all four sides. Its limit keeps opposite sides at 0.998 together,
            // so some middle is left.
            float all = f.Number("border", 0, 0, 0.499f);
            border = {all, all, all, all};
        } else {
            Fields bf(name, b, "border");
            bf.AllowOnly({"left", "right", "top", "bottom"});
            border = {bf.Number("left", 0, 0, 1), bf.Number("right", 0, 0, 1), bf.Number("top", 0, 0, 1),
                      bf.Number("bottom", 0, 0, 1)};
            // Each side alone may go up to 1, so the sums need their own check: 0.5 and 0.5 is
            // refused, as it leaves no middle.
            if (border.left + border.right >= 1) bf.Fail("border", "left + right must be below 1");
            if (border.top + border.bottom >= 1) bf.Fail("border", "top + bottom must be below 1");
        }
        r.border = border;
    }
    const json& layers = f.Raw("layers");
    if (!layers.is_array()) f.FailAt("layers", std::string("expected a list, got ") + TypeName(layers));
    // List order is painting order, with the first layer at the bottom. An empty list is accepted
    // and draws a fully clear image.
    for (size_t i = 0; i < layers.size(); ++i)
        r.layers.push_back(ParseLayer(name, layers[i], "layers[" + std::to_string(i) + "]"));
    return r;
}

namespace {

// The file name without its extension becomes the sprite's name: "sprites/hero.json" gives "hero".
// This can run on a worker thread, so it must not come to depend on state that belongs to the main
// thread.
SpriteRecipe Read(const std::string& path) {
    return SpriteRecipe::Parse(ReadJsonFile(path), std::filesystem::path(path).stem().string());
}

// Recipes are read and checked ahead, on the read-ahead's workers, while the game starts.
[[maybe_unused]] const bool kReadAhead = ReadAhead::Kind<SpriteRecipe>("sprites", Read);

}  // namespace

SpriteRecipe SpriteRecipe::Load(const std::filesystem::path& file) {
    if (std::optional<SpriteRecipe> ready = ReadAhead::Take<SpriteRecipe>(file.string()))
        return std::move(*ready);
    return Read(file.string());
}

int SpriteRecipe::NaturalWidth() const {
    // Size 1.5 at 100 pixels per unit gives 150. A tiny sprite could round to 0, which Rasterize
    // refuses, so the result is at least 1.
    return std::max(1, static_cast<int>(std::lround(size.x * pixelsPerUnit)));
}
int SpriteRecipe::NaturalHeight() const {
    return std::max(1, static_cast<int>(std::lround(size.y * pixelsPerUnit)));
}

}  // namespace platform
