/*
 * Turns anchors, pivots, offsets and transforms into a rectangle and a map to the canvas for each
 * element. A placement builds on the parent's finished layout, so a parent must be laid out before
 * its children, and the maps multiply down the tree. Corners, bounds and hit tests then need only
 * that stored rectangle and map.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"

namespace platform {

Affine Affine::operator*(const Affine& in) const {
    return {a * in.a + c * in.b, b * in.a + d * in.b,        a * in.c + c * in.d,
            b * in.c + d * in.d, a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
}

std::optional<Affine> Affine::Inverse() const {
    const float det = a * d - b * c;
    // An even scale s has the determinant s * s, so scales below about 0.00003 already count as
    // flat.
    if (std::abs(det) < 1e-9f) return std::nullopt;
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Affine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine Affine::ScaleRotate(Vector2 scale, float degrees) {
    const float r = degrees * math::kDeg2Rad;
    const float cs = std::cos(r), sn = std::sin(r);
    // y points down on the canvas, so a turn that looks counter-clockwise has the sine's sign flipped.
    return {cs * scale.x, -sn * scale.x, sn * scale.y, cs * scale.y, 0, 0};
}

void ElementLayout::Corners(Vector2 out[4]) const {
    const float x0 = local.x, y0 = local.y, x1 = local.x + local.width, y1 = local.y + local.height;
    out[0] = toCanvas.Apply({x0, y0});
    out[1] = toCanvas.Apply({x1, y0});
    out[2] = toCanvas.Apply({x1, y1});
    out[3] = toCanvas.Apply({x0, y1});
}

Rect ElementLayout::Bounds() const {
    Vector2 c[4];
    Corners(c);
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    // A turn or a negative scale can make any corner the leftmost or topmost, so all four are
    // compared.
    for (const Vector2& p : c) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool ElementLayout::Contains(Vector2 canvasPoint) const {
    const std::optional<Affine> back = toCanvas.Inverse();
    // The point is taken back to the local frame, where the rectangle is upright; an element
    // squashed flat contains nothing.
    return back && local.Contains(back->Apply(canvasPoint));
}

// Example: in a parent {-270, -480, 540, 960}, Pin({0.5, 0}, {0, 40}, {200, 60}) gives the anchor
// point (0, -480), the pivot at (0, -440) and the local rectangle {-100, 0, 200, 60}.
ElementLayout RectTransform::Place(const SceneObject& element, const ElementLayout& parent) {
    const Rect& p = parent.local;
    Vector2 aMin{0, 0}, aMax{1, 1}, pivot{0.5f, 0.5f}, offset{0, 0}, extra{0, 0};
    if (const auto* rt = element.GetComponent<RectTransform>()) {
        aMin = rt->AnchorMin, aMax = rt->AnchorMax, pivot = rt->Pivot, offset = rt->Position,
        extra = rt->Size;
    }
    const Vector2 spanMin{p.x + aMin.x * p.width, p.y + aMin.y * p.height};
    const Vector2 spanMax{p.x + aMax.x * p.width, p.y + aMax.y * p.height};
    const Vector2 size{spanMax.x - spanMin.x + extra.x, spanMax.y - spanMin.y + extra.y};
    const Vector2 anchorPoint{spanMin.x + (spanMax.x - spanMin.x) * pivot.x,
                              spanMin.y + (spanMax.y - spanMin.y) * pivot.y};
    const Transform& t = element.transform;
    const Vector2 at = anchorPoint + offset + t.localPosition.xy();

    ElementLayout out;
    out.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    // Applied right to left: scale and turn about the pivot, shift into the parent's frame, then
    // the parent's own map.
    out.toCanvas =
        parent.toCanvas * Affine::Translate(at) * Affine::ScaleRotate(t.localScale.xy(), t.localRotation);
    return out;
}

void RectTransform::Pin(Vector2 anchor, Vector2 position, Vector2 size) {
    AnchorMin = AnchorMax = Pivot = anchor;
    Position = position;
    Size = size;
}

void RectTransform::Stretch(float left, float top, float right, float bottom) {
    AnchorMin = {0, 0};
    AnchorMax = {1, 1};
    Pivot = {0.5f, 0.5f};
    // With left 10 and right 30 in a 540 parent, the width is 500 and the middle moves 10 left, to
    // 260: edges at 10 and 510.
    Position = {(left - right) / 2, (top - bottom) / 2};
    Size = {-(left + right), -(top + bottom)};
}

MUMBO_COMPONENT(RectTransform);

}  // namespace platform
