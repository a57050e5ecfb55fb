#pragma once
// Where an interface element sits on the 540 x 960 reference canvas, in reference pixels with the origin at
// the top left and y down. An element is placed inside its parent's rectangle by anchors (fractions of the
// parent, so a top bar sticks to the top and a popup stays centred at any aspect), a pivot, an offset and a
// size. The object's Transform adds to that: localPosition is a further offset in reference pixels (same
// axes), localScale and localRotation (degrees, counter-clockwise as seen) act about the pivot, so scale and
// move tweens work on interface objects as on any other.
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/FieldRange.h"

namespace platform {

/// An axis-aligned rectangle: top-left corner and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
    /// Whether `p` lies inside or on the edge.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    /// The middle.
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
};

/// A 2D affine map p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    /// The image of point `p`.
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// This map after `inner`: (this * inner)(p) = this(inner(p)).
    Affine operator*(const Affine& inner) const;
    /// The inverse, or nothing for a map that squashes the plane (a scale of 0).
    std::optional<Affine> Inverse() const;
    /// A shift by `t`.
    static Affine Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    /// Scale, then turn counter-clockwise as seen on a y-down screen.
    static Affine ScaleRotate(Vector2 scale, float degrees);
};

/// An element's placement once laid out: its own rectangle in its local frame (the pivot at the origin)
/// and the map from that frame to the canvas.
struct ElementLayout {
    Rect local;
    Affine toCanvas;
    /// The four corners on the canvas: top left, top right, bottom right, bottom left.
    void Corners(Vector2 out[4]) const;
    /// The axis-aligned box around the corners, on the canvas.
    Rect Bounds() const;
    /// Whether a canvas point lies inside the (possibly turned or scaled) rectangle.
    bool Contains(Vector2 canvasPoint) const;
};

class RectTransform : public Component {
  public:
    /// Fractions of the parent's rectangle (0,0 its top left, 1,1 its bottom right). Equal anchors pin the
    /// pivot to a point; different anchors stretch the element with the parent.
    Vector2 AnchorMin{0.5f, 0.5f};
    Vector2 AnchorMax{0.5f, 0.5f};
    /// The point the element is placed, scaled and turned about, as a fraction of its own size.
    Vector2 Pivot{0.5f, 0.5f};
    /// Offset of the pivot from its anchor point, reference pixels.
    Vector2 Position{0, 0};
    /// Size in reference pixels, added to the span between the anchors (so with stretched anchors a size
    /// of (-20, -20) leaves a 10-pixel margin all round).
    Vector2 Size{100, 100};

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("AnchorMin", AnchorMin, kFraction);
        v("AnchorMax", AnchorMax, kFraction);
        v("Pivot", Pivot, kFraction);
        v("Position", Position, kPixels);
        v("Size", Size, kPixels);
    }

    /// Lays the element out inside a parent's layout. An object without a RectTransform fills its parent.
    static ElementLayout Place(const SceneObject& element, const ElementLayout& parent);
    /// Anchors both at `anchor`, pivot there too: the usual way to pin an element to a corner or an edge.
    void Pin(Vector2 anchor, Vector2 position, Vector2 size);
    /// Anchors across the whole parent with the given margins (left, top, right, bottom).
    void Stretch(float left, float top, float right, float bottom);
};

}  // namespace platform
