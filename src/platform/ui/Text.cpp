#include "platform/ui/Text.h"

#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/render/RenderContext.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {
float gSizeFactor = 1;
}  // namespace

void Text::SetSizeFactor(float factor) {
    gSizeFactor = std::isfinite(factor) && factor > 0 ? factor : 1.0f;
}

float Text::SizeFactor() {
    return gSizeFactor;
}

TextStyle Text::StyleAt(float canvasScale, float boxWidth) const {
    TextStyle s;
    s.pixelSize = static_cast<int>(std::lround(static_cast<float>(fontSize) * gSizeFactor * canvasScale));
    s.bold = bold;
    s.outlinePixels = outline > 0 ? std::max(1, static_cast<int>(std::lround(outline * canvasScale))) : 0;
    s.color = color;
    s.outlineColor = outlineColor;
    s.wrapWidth = wrap ? std::max(1, static_cast<int>(boxWidth * canvasScale)) : 0;
    s.align = align;
    return s;
}

namespace {

float AlignIn(float start, float span, float size, int where) {
    return where == 0 ? start : where == 2 ? start + span - size : start + (span - size) / 2;
}

// Unturned, unscaled labels land on whole target pixels: sampling between pixels blurs small glyphs.
Vector2 SnapToPixels(const RenderContext& ctx, const Affine& toCanvas, Vector2 local) {
    if (toCanvas.b != 0 || toCanvas.c != 0 || toCanvas.a != 1 || toCanvas.d != 1) return local;
    const Vector2 px = ctx.ToPixels(toCanvas.Apply(local));
    return {local.x + (std::round(px.x) - px.x) / ctx.canvasScale,
            local.y + (std::round(px.y) - px.y) / ctx.canvasScale};
}

}  // namespace

void Text::Draw(const RenderContext& ctx, const ElementLayout& layout, Color tint) const {
    if (text.empty() || !ctx.renderer || ctx.canvasScale <= 0 || fontSize <= 0) return;
    TextStyle style = StyleAt(ctx.canvasScale, layout.local.width);
    if (style.pixelSize < 1) return;
    TextTexture texture = Font::Texture(ctx.renderer, text, style);
    if (!texture) return;
    if (const float room = layout.local.width * ctx.canvasScale;
        (shrinkToFit || gSizeFactor > 1) && !wrap && static_cast<float>(texture.width()) > room) {
        // Rendered again at the size that fits, rather than squeezed, so the glyphs stay sharp.
        const float k = room / static_cast<float>(texture.width());
        style.pixelSize = std::max(1, static_cast<int>(std::floor(static_cast<float>(style.pixelSize) * k)));
        if (style.outlinePixels > 0)
            style.outlinePixels = std::max(1, static_cast<int>(std::lround(style.outlinePixels * k)));
        texture = Font::Texture(ctx.renderer, text, style);
        if (!texture) return;
    }
    const float w = static_cast<float>(texture.width()) / ctx.canvasScale;
    const float h = static_cast<float>(texture.height()) / ctx.canvasScale;
    const Rect& box = layout.local;
    const Vector2 at = SnapToPixels(ctx, layout.toCanvas,
                                    {AlignIn(box.x, box.width, w, static_cast<int>(align)),
                                     AlignIn(box.y, box.height, h, static_cast<int>(verticalAlign))});
    // With an outline both colours are in the pixels already; only the tint and the fade are left to apply.
    const Color body = style.outlinePixels > 0 ? Color{tint.r, tint.g, tint.b, color.a * tint.a}
                                               : Canvas::Multiply(color, tint);
    if (shadow.x != 0 || shadow.y != 0) {
        const Color shade = Canvas::Multiply(shadowColor, {1, 1, 1, color.a * tint.a});
        Canvas::DrawQuad(ctx, layout.toCanvas, {at.x + shadow.x, at.y + shadow.y, w, h}, texture.get(),
                         shade);
    }
    Canvas::DrawQuad(ctx, layout.toCanvas, {at.x, at.y, w, h}, texture.get(), body);
}

// ---- Field codecs -------------------------------------------------------------------------------

MUMBO_COMPONENT(Text);

}  // namespace platform
