#include "platform/ui/Image.h"

#include <cmath>
#include <vector>

#include "platform/core/Input.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/render/RenderContext.h"
#include "platform/render/SpriteCache.h"
#include "platform/ui/Canvas.h"

namespace platform {

void Image::SetFillAmount(float amount) {
    if (!(amount >= 0)) amount = 0;  // also catches NaN
    fillAmount_ = amount > 1 ? 1 : amount;
}

namespace {

// Where a ray from the middle of the unit square meets its edge, `degrees` from twelve o'clock.
Vector2 EdgePoint(float degrees, bool clockwise) {
    const float r = degrees * math::kDeg2Rad;
    const Vector2 d{clockwise ? std::sin(r) : -std::sin(r), -std::cos(r)};
    const float reach = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return {0.5f + d.x * reach, 0.5f + d.y * reach};
}

// A fan from the middle through the swept part of the edge: the corners passed on the way keep the
// texture mapping exact, since every triangle then lies on one flat piece of the square.
void DrawRadial(const RenderContext& ctx, const ElementLayout& layout, SDL_Texture* texture, Color color,
                float fill, bool clockwise) {
    const float sweep = fill * 360.0f;
    std::vector<Vector2> points{{0.5f, 0.5f}, EdgePoint(0, clockwise)};
    for (float corner = 45; corner < sweep; corner += 90) points.push_back(EdgePoint(corner, clockwise));
    points.push_back(EdgePoint(sweep, clockwise));
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i)
        indices.insert(indices.end(), {0, i, i + 1});
    Canvas::DrawInRect(ctx, layout.toCanvas, layout.local, points, indices, texture, color);
}

bool AxisAligned(const Affine& m) {
    return m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0;
}

}  // namespace

namespace {

bool CoversTheCanvas(const ElementLayout& layout) {
    if (!AxisAligned(layout.toCanvas)) return false;
    const Rect b = layout.Bounds();
    return b.x <= 0 && b.y <= 0 && b.x + b.width >= Input::kReferenceWidth &&
           b.y + b.height >= Input::kReferenceHeight;
}

}  // namespace

void Image::Draw(const RenderContext& ctx, const ElementLayout& layout, Color tint) const {
    const Color c = Canvas::Multiply(color, tint);
    if (!ctx.renderer || c.a <= 0 || (fillMethod != FillMethod::None && fillAmount_ <= 0)) return;
    const Rect& r = layout.local;
    SDL_Texture* texture = nullptr;
    if (!sprite.valid() && fillMethod == FillMethod::None && CoversTheCanvas(layout)) {
        // A plain colour over the whole canvas (a dim under a panel) covers the whole window, the bars
        // beside or above a letterboxed canvas too.
        ctx.FillRect({0, 0, static_cast<float>(ctx.pixelWidth), static_cast<float>(ctx.pixelHeight)}, c);
        return;
    }
    if (sprite.valid()) {
        if (fillMethod == FillMethod::None && sprite.recipe().border && AxisAligned(layout.toCanvas)) {
            const Rect b = layout.Bounds();
            ctx.DrawSpriteSliced(sprite, ctx.ToPixels(PixelRect{b.x, b.y, b.width, b.height}), c);
            return;
        }
        if (!ctx.sprites) return;
        const int pw = static_cast<int>(std::ceil(std::abs(r.width) * ctx.canvasScale));
        const int ph = static_cast<int>(std::ceil(std::abs(r.height) * ctx.canvasScale));
        texture = ctx.sprites->Texture(ctx.renderer, sprite, pw, ph);
        if (!texture) return;
    }
    switch (fillMethod) {
        case FillMethod::None:
            Canvas::DrawQuad(ctx, layout.toCanvas, r, texture, c);
            break;
        case FillMethod::Horizontal:
            Canvas::DrawQuad(ctx, layout.toCanvas, {r.x, r.y, r.width * fillAmount_, r.height}, texture, c,
                             {0, 0, fillAmount_, 1});
            break;
        case FillMethod::Radial360:
            DrawRadial(ctx, layout, texture, c, fillAmount_, fillClockwise);
            break;
    }
}

MUMBO_COMPONENT(Image);

}  // namespace platform
