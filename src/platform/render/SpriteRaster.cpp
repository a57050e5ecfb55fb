/*
 * Turns a checked recipe into an image by painting its layers one after another onto a float
 * canvas. Rasterize sets up drawing units in which the longer side is 1, the middle is the origin
 * and y points up. For each layer it narrows the pixel range with LayerBounds, then scales the
 * Paint result of each pixel by opacity and mask and blends it in with Over. Hard edges come from
 * signed distances, which Coverage turns into soft alpha. Colours stay premultiplied until Pack
 * divides the alpha out for the Bitmap.
 */
#include "platform/render/SpriteRaster.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kMaxPixels = 8192;
constexpr float kFar = SpriteRecipe::kFar;

// Colour already multiplied by its alpha: scaling all four channels fades it evenly, and mixing
// with a clear colour brings in no tint.
struct Premul {
    float r = 0, g = 0, b = 0, a = 0;
    Premul operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
};

Premul ToPremul(Color c) {
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// Source-over: `top` covers `under` by its alpha.
Premul Over(Premul top, Premul under) {
    // Half-clear red (0.5, 0, 0, 0.5) over solid blue (0, 0, 1, 1) gives (0.5, 0, 0.5, 1). Both
    // inputs must be premultiplied.
    float k = 1 - top.a;
    return {top.r + under.r * k, top.g + under.g * k, top.b + under.b * k, top.a + under.a * k};
}

Premul Mix(Premul a, Premul b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}

// Coverage of a signed distance (negative inside), ramping over one pixel of width `aa`.
float Coverage(float distance, float aa) {
    // With aa 0.01, a distance of 0 gives 0.5, -0.005 gives 1 and 0.005 gives 0: the ramp is
    // centred on the edge.
    return math::Clamp01(0.5f - distance / aa);
}

// Finds the nearest edge point and the sign in a single walk over the edges, closing the outline
// from the last point to the first. Needs at least one point; the recipe reader asks for three.
// Where an outline crosses itself, a region enclosed twice counts as outside.
float PolygonDistance(const std::vector<Vector2>& v, Vector2 p) {
    float d = Dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        Vector2 e = v[j] - v[i], w = p - v[i];
        float len = Dot(e, e);
        // A repeated point makes an edge of length zero; t stays 0 there instead of becoming 0 /
        // 0.
        float t = len > 0 ? math::Clamp01(Dot(w, e) / len) : 0;
        Vector2 b = w - e * t;
        d = std::min(d, Dot(b, b));
        // The lower end of an edge counts and its upper end does not, so where two edges carry on
        // through a corner level with p, `inside` flips once and not twice.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

float ShapeDistance(const SpriteShape& s, Vector2 p) {
    Vector2 q = p - s.center;
    switch (s.kind) {
        case SpriteShape::Kind::Circle:
            return q.Length() - s.radius;
        case SpriteShape::Kind::Ring: {
            float half = s.thickness / 2;
            return std::abs(q.Length() - (s.radius - half)) - half;
        }
        case SpriteShape::Kind::RoundedBox: {
            float r = s.cornerRadius;
            // Measures to the box shrunk by the corner radius, which is taken off again at the end
            // to round the corners. For size 1 x 0.5 and radius 0.1, q (0.5, 0) gives d (0.1,
            // -0.15) and a result of 0, right on the edge.
            Vector2 d{std::abs(q.x) - (s.size.x / 2 - r), std::abs(q.y) - (s.size.y / 2 - r)};
            Vector2 outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
            return outside.Length() + std::min(std::max(d.x, d.y), 0.0f) - r;
        }
        case SpriteShape::Kind::Polygon:
            return PolygonDistance(s.points, p);
    }
    return kFar;
}

// Distance to an ellipse with radii (rx, ry); close enough near the edge, which is all anti-aliasing needs.
float EllipseDistance(Vector2 q, float rx, float ry) {
    Vector2 n{q.x / rx, q.y / ry};
    return (n.Length() - 1) * std::min(rx, ry);
}

// Distance to a stroked arc of a circle: the part of the circle within `halfSpan` radians of the direction
// `facing` (radians), with round ends.
float ArcDistance(Vector2 q, float radius, float facing, float halfSpan, float thickness) {
    float a = std::atan2(q.y, q.x) - facing;
    // Wraps the difference into -pi..pi. Facing -90 degrees, a point at 170 degrees is 260 away
    // before the wrap and -100 after it.
    a = std::remainder(a, 2 * kPi);
    float d;
    if (std::abs(a) <= halfSpan) {
        d = std::abs(q.Length() - radius);
    } else {
        float endA = facing + (a > 0 ? halfSpan : -halfSpan);
        Vector2 end{radius * std::cos(endA), radius * std::sin(endA)};
        d = (q - end).Length();
    }
    return d - thickness / 2;
}

Premul Paint(const FillLayer& l, Vector2 p, float aa) {
    return ToPremul(l.color) * Coverage(ShapeDistance(l.shape, p), aa);
}

// Needs at least one stop, in rising order. Beyond the first and last stop their colours carry on.
// Two stops at one place make a hard step: t on it takes the earlier colour, t above it goes on
// from the later one.
Premul StopColor(const std::vector<GradientStop>& stops, float t) {
    if (t <= stops.front().at) return ToPremul(stops.front().color);
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].at) {
            float span = stops[i].at - stops[i - 1].at;
            float k = span > 0 ? (t - stops[i - 1].at) / span : 1;
            return Mix(ToPremul(stops[i - 1].color), ToPremul(stops[i].color), k);
        }
    }
    return ToPremul(stops.back().color);
}

struct Area {
    float halfW, halfH;  // the drawing area is -halfW..halfW by -halfH..halfH
};

Premul Paint(const GradientLayer& l, Vector2 p, Area area) {
    float t;
    if (l.radial) {
        t = (p - l.center).Length() / l.radius;
    } else {
        Vector2 dir{std::cos(l.angle * math::kDeg2Rad), std::sin(l.angle * math::kDeg2Rad)};
        // Half the drawing area's reach along `dir`, so t runs from 0 to 1 between the outermost
        // corners at any angle. For a 2 x 1 sprite at 90 degrees it is 0.25: y -0.25 gives t 0 and
        // y 0.25 gives t 1.
        float extent = std::abs(dir.x) * area.halfW + std::abs(dir.y) * area.halfH;
        t = Dot(p, dir) / (2 * extent) + 0.5f;
    }
    return StopColor(l.stops, t);
}

Premul Paint(const StripesLayer& l, Vector2 p, float aa) {
    float a = l.angle * math::kDeg2Rad;
    Vector2 across{-std::sin(a), std::cos(a)};
    Premul ca = ToPremul(l.colorA), cb = ToPremul(l.colorB);
    if (l.width < 2 * aa) return Mix(ca, cb, 0.5f);  // finer than the pixels: show the average, not moiré
    float s = (Dot(p, across) + l.offset) / l.width;
    float band = std::floor(s);
    float frac = s - band;
    // Even bands take colorA. Without the abs, band -1 would give -1 here and pass as even,
    // putting two colorA bands side by side.
    bool first = std::fmod(std::abs(band), 2.0f) < 0.5f;
    float edge = std::min(frac, 1 - frac) * l.width;
    float own = math::Clamp01(0.5f + edge / aa);
    return first ? Mix(cb, ca, own) : Mix(ca, cb, own);
}

Premul Paint(const DotsLayer& l, Vector2 p, float aa) {
    Vector2 q = p - l.offset;
    float row = std::round(q.y / l.spacing);
    float best = kFar;
    // The rows next to it count too, since a staggered dot there can be nearer. With spacing 1 and
    // q (0.5, 0.45), the nearest dot in row 0 is 0.67 away, but one in row 1 is 0.55 away.
    for (float r = row - 1; r <= row + 1; ++r) {
        bool shifted = l.stagger && std::fmod(std::abs(r), 2.0f) > 0.5f;
        float x = q.x - (shifted ? l.spacing / 2 : 0);
        float dx = x - std::round(x / l.spacing) * l.spacing;
        float dy = q.y - r * l.spacing;
        best = std::min(best, std::sqrt(dx * dx + dy * dy) - l.radius);
    }
    return ToPremul(l.color) * Coverage(best, aa);
}

Premul Paint(const FaceLayer& l, Vector2 p, float aa) {
    const float R = l.radius;
    if (R <= 0) return {};
    Vector2 c = l.center + l.look * (0.22f * R);
    Vector2 q = p - c;
    Premul ink = ToPremul(l.color);
    Premul out;
    // Each part goes over those added before it, so the order below is the stacking order: blush,
    // eyes, mouth.
    auto add = [&](Premul color, float distance) { out = Over(color * Coverage(distance, aa), out); };

    if (l.blush) {
        for (float side : {-1.0f, 1.0f}) {
            float d = (q - Vector2{side * 0.5f * R, -0.12f * R}).Length();
            float soft = math::Clamp01(1 - d / (0.16f * R));
            out = Over(ToPremul(*l.blush) * (soft * soft * (3 - 2 * soft)), out);
        }
    }

    for (float side : {-1.0f, 1.0f}) {
        Vector2 e = q - Vector2{side * 0.34f * R, 0.12f * R};
        switch (l.eyes) {
            case EyeStyle::Dot:
                add(ink, e.Length() - 0.1f * R);
                break;
            case EyeStyle::Oval:
                add(ink, EllipseDistance(e, 0.09f * R, 0.14f * R));
                add(ToPremul({1, 1, 1, 1}), (e - Vector2{0.03f * R, 0.055f * R}).Length() - 0.035f * R);
                break;
            case EyeStyle::Happy:
                add(ink, ArcDistance(e + Vector2{0, 0.04f * R}, 0.1f * R, kPi / 2, 1.2f, 0.05f * R));
                break;
            case EyeStyle::Closed:
                add(ink, ArcDistance(e - Vector2{0, 0.05f * R}, 0.1f * R, -kPi / 2, 1.2f, 0.05f * R));
                break;
        }
    }

    switch (l.expression) {
        case FaceExpression::Smile:
            add(ink, ArcDistance(q - Vector2{0, -0.05f * R}, 0.26f * R, -kPi / 2, 0.95f, 0.06f * R));
            break;
        case FaceExpression::Grin: {
            Vector2 m = q - Vector2{0, -0.12f * R};
            float disc = m.Length() - 0.3f * R;
            float below = m.y;  // the flat top of the open mouth
            // The larger of two distances keeps what lies inside both, the disc and the half-plane
            // below its middle. Taking off 0.01 R grows the mouth slightly.
            add(ink, std::max(disc, below) - 0.01f * R);
            break;
        }
        case FaceExpression::Surprised:
            add(ink, EllipseDistance(q - Vector2{0, -0.28f * R}, 0.1f * R, 0.13f * R));
            break;
        case FaceExpression::Sleepy:
            add(ink, ArcDistance(q - Vector2{0, -0.18f * R}, 0.12f * R, -kPi / 2, 0.7f, 0.05f * R));
            break;
    }
    return out;
}

Premul Paint(const GlowLayer& l, Vector2 p) {
    float d = (p - l.center).Length() / l.radius;
    // Up to `inner` the glow has its full colour. From there to the rim it fades: with falloff 2,
    // halfway gives 0.5 squared, a quarter.
    float t = math::Clamp01((d - l.inner) / (1 - l.inner));
    return ToPremul(l.color) * std::pow(1 - t, l.falloff);
}

struct Box {
    float x0, y0, x1, y1;
};

Box Everything() {
    return {-kFar, -kFar, kFar, kFar};
}
Box Around(Vector2 c, float r) {
    return {c.x - r, c.y - r, c.x + r, c.y + r};
}

Box ShapeBounds(const SpriteShape& s) {
    switch (s.kind) {
        case SpriteShape::Kind::Circle:
        case SpriteShape::Kind::Ring:
            return Around(s.center, s.radius);
        case SpriteShape::Kind::RoundedBox:
            return {s.center.x - s.size.x / 2, s.center.y - s.size.y / 2, s.center.x + s.size.x / 2,
                    s.center.y + s.size.y / 2};
        case SpriteShape::Kind::Polygon: {
            Box b{kFar, kFar, -kFar, -kFar};
            for (Vector2 v : s.points)
                b = {std::min(b.x0, v.x), std::min(b.y0, v.y), std::max(b.x1, v.x), std::max(b.y1, v.y)};
            return b;
        }
    }
    return Everything();
}

// Where a layer can paint anything at all, so the pixels outside are skipped.
Box LayerBounds(const SpriteLayer& layer) {
    Box b = Everything();
    if (auto* fill = std::get_if<FillLayer>(&layer.paint)) b = ShapeBounds(fill->shape);
    if (auto* glow = std::get_if<GlowLayer>(&layer.paint)) b = Around(glow->center, glow->radius);
    // Leaves room for `look`: a cheek ends 0.66 R from the middle and the shift adds up to 0.22 R,
    // which makes 0.88 R. Features drawn further out than 1.3 R would be cut off.
    if (auto* face = std::get_if<FaceLayer>(&layer.paint)) b = Around(face->center, face->radius * 1.3f);
    if (layer.mask) {
        Box m = ShapeBounds(*layer.mask);
        b = {std::max(b.x0, m.x0), std::max(b.y0, m.y0), std::min(b.x1, m.x1), std::min(b.y1, m.y1)};
    }
    return b;
}

uint32_t Pack(Premul c) {
    if (c.a <= 0) return 0;
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(math::Clamp01(v) * 255.0f)); };
    // Back to straight alpha: (0.25, 0, 0, 0.5) becomes red 0.5 with alpha 0.5, both stored as
    // 128. The early return above keeps a zero alpha away from this division.
    float inv = 1 / c.a;
    return byte(c.r * inv) | byte(c.g * inv) << 8 | byte(c.b * inv) << 16 | byte(c.a) << 24;
}

}  // namespace

Color Bitmap::ColorAt(int x, int y) const {
    uint32_t p = Pixel(x, y);
    auto ch = [&](int shift) { return static_cast<float>((p >> shift) & 0xFF) / 255.0f; };
    return {ch(0), ch(8), ch(16), ch(24)};
}
Bitmap Rasterize(const SpriteRecipe& recipe, int pixelsW, int pixelsH) {
    if (pixelsW < 1 || pixelsH < 1 || pixelsW > kMaxPixels || pixelsH > kMaxPixels)
        throw std::invalid_argument("sprite \"" + recipe.name + "\": pixel size out of range");

    float longer = std::max(recipe.size.x, recipe.size.y);
    Area area{recipe.size.x / longer / 2, recipe.size.y / longer / 2};
    float unitX = 2 * area.halfW / static_cast<float>(pixelsW);  // one pixel in drawing units
    float unitY = 2 * area.halfH / static_cast<float>(pixelsH);
    // Pixels are not square when the asked shape differs from the recipe's. The larger side keeps
    // edges soft over at least one pixel on both axes.
    float aa = std::max(unitX, unitY);

    std::vector<Premul> canvas(static_cast<size_t>(pixelsW) * pixelsH);
    for (const SpriteLayer& layer : recipe.layers) {
        // Pixel range the layer can touch, widened by a pixel for the soft edge.
        Box b = LayerBounds(layer);
        auto column = [&](float x) { return (x + area.halfW) / unitX; };
        // Rows count down while y counts up, so the box's top, y1, gives the first row and y0 the
        // last.
        auto row = [&](float y) { return (area.halfH - y) / unitY; };
        int i0 = std::max(0, static_cast<int>(std::floor(column(b.x0))) - 1);
        int i1 = std::min(pixelsW, static_cast<int>(std::ceil(column(b.x1))) + 1);
        int j0 = std::max(0, static_cast<int>(std::floor(row(b.y1))) - 1);
        int j1 = std::min(pixelsH, static_cast<int>(std::ceil(row(b.y0))) + 1);

        for (int j = j0; j < j1; ++j) {
            for (int i = i0; i < i1; ++i) {
                Vector2 p{-area.halfW + (static_cast<float>(i) + 0.5f) * unitX,
                          area.halfH - (static_cast<float>(j) + 0.5f) * unitY};
                float keep = layer.opacity;
                if (layer.mask) keep *= Coverage(ShapeDistance(*layer.mask, p), aa);
                if (keep <= 0) continue;
                Premul src = std::visit(
                    [&](const auto& paint) -> Premul {
                        using T = std::decay_t<decltype(paint)>;
                        if constexpr (std::is_same_v<T, GradientLayer>)
                            return Paint(paint, p, area);
                        else if constexpr (std::is_same_v<T, GlowLayer>)
                            return Paint(paint, p);
                        else
                            return Paint(paint, p, aa);
                    },
                    layer.paint);
                Premul& dst = canvas[static_cast<size_t>(j) * pixelsW + i];
                dst = Over(src * keep, dst);
            }
        }
    }

    Bitmap image{pixelsW, pixelsH, std::vector<uint32_t>(canvas.size())};
    // Rounding to bytes happens once, after the last layer, so rounding errors do not add up from
    // layer to layer.
    std::transform(canvas.begin(), canvas.end(), image.rgba.begin(), Pack);
    return image;
}

Bitmap RasterizeSprite(const nlohmann::json& recipe, int pixelsW, int pixelsH, const std::string& name) {
    return Rasterize(SpriteRecipe::Parse(recipe, name), pixelsW, pixelsH);
}

}  // namespace platform
