#include "platform/ui/Text.h"

#include <cmath>

#include "platform/data/ComponentRegistry.h"
#include "platform/render/RenderContext.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {
// Shared by every label. StyleAt reads it on each call, so a change shows the next time a label is
// drawn.
float gSizeFactor = 1;
}  // namespace

void Text::SetSizeFactor(float factor) {
    // Zero, negative, infinite and NaN factors all fall back to 1.
    gSizeFactor = std::isfinite(factor) && factor > 0 ? factor : 1.0f;
}

float Text::SizeFactor() {
    return gSizeFactor;
}

TextStyle Text::StyleAt(float canvasScale, float boxWidth) const {
    TextStyle s;
    s.pixelSize = static_cast<int>(std::lround(static_cast<float>(fontSize) * gSizeFactor * canvasScale));
    s.bold = bold;
    // A thin outline is kept at one pixel at least: 1 reference pixel at scale 0.4 would otherwise
    // round to 0 and vanish.
    s.outlinePixels = outline > 0 ? std::max(1, static_cast<int>(std::lround(outline * canvasScale))) : 0;
    s.color = color;
    s.outlineColor = outlineColor;
    s.wrapWidth = wrap ? std::max(1, static_cast<int>(boxWidth * canvasScale)) : 0;
    s.align = align;
    return s;
}

namespace {

// 0 aligns to the start, 2 to the end and any other value to the middle, so the callers' casts
// depend on the order of the align enums. A centred size of 140 in a span of 100 starts at -20 and
// overhangs both sides equally.
float AlignIn(float start, float span, float size, int where) {
    return where == 0 ? start : where == 2 ? start + span - size : start + (span - size) / 2;
}

// Unturned, unscaled labels land on whole target pixels: sampling between pixels blurs small glyphs.
Vector2 SnapToPixels(const RenderContext& ctx, const Affine& toCanvas, Vector2 local) {
    if (toCanvas.b != 0 || toCanvas.c != 0 || toCanvas.a != 1 || toCanvas.d != 1) return local;
    const Vector2 px = ctx.ToPixels(toCanvas.Apply(local));
    // The map has no scale here, so a pixel correction becomes a local one by dividing by
    // canvasScale: at scale 2, a pixel position of 100.4 moves the label by -0.2.
    return {local.x + (std::round(px.x) - px.x) / ctx.canvasScale,
            local.y + (std::round(px.y) - px.y) / ctx.canvasScale};
}

// How many target pixels a reference pixel of the label's own box takes: the canvas's scale times the
// element's own (a scaled tile), when it is scaled evenly and not turned; else the canvas's alone.
float PixelsPerUnit(const RenderContext& ctx, const Affine& toCanvas) {
    const bool even =
        toCanvas.b == 0 && toCanvas.c == 0 && toCanvas.a > 0 && std::abs(toCanvas.a - toCanvas.d) < 1e-4f;
    return ctx.canvasScale * (even ? toCanvas.a : 1.0f);
}

}  // namespace

void Text::Draw(const RenderContext& ctx, const ElementLayout& layout, Color tint) const {
    if (text.empty() || !ctx.renderer || ctx.canvasScale <= 0 || fontSize <= 0) return;
    // Glyphs are rendered at the size they are shown at: a texture made for another size and scaled
    // would drop or double columns of pixels ("FR EE").
    const float scale = PixelsPerUnit(ctx, layout.toCanvas);
    // Larger text keeps clear of the box's edges; a label made to fit its box keeps to the box itself.
    const float inset = gSizeFactor > 1 ? kLargeTextInset : 0;
    TextStyle style = StyleAt(scale, layout.local.width - 2 * inset);
    if (style.pixelSize < 1) return;
    TextTexture texture = Font::Texture(ctx.renderer, text, style);
    if (!texture) return;
    const float room = std::max(1.0f, (layout.local.width - 2 * inset) * scale);
    const float headroom = std::max(1.0f, (layout.local.height - 2 * inset) * scale);
    auto tooWide = [&] { return !wrap && static_cast<float>(texture.width()) > room; };
    auto tooTall = [&] { return gSizeFactor > 1 && static_cast<float>(texture.height()) > headroom; };
    if ((shrinkToFit || gSizeFactor > 1) && (tooWide() || tooTall())) {
        // Rendered again at the size that fits, rather than squeezed, so the glyphs stay sharp. Small
        // sizes are not quite proportional (hinting, whole-pixel outlines): a step smaller until it fits.
        float k = 1;
        if (tooWide()) k = std::min(k, room / static_cast<float>(texture.width()));
        if (tooTall()) k = std::min(k, headroom / static_cast<float>(texture.height()));
        const TextStyle full = style;
        int size = std::max(1, static_cast<int>(std::floor(static_cast<float>(style.pixelSize) * k)));
        for (int tries = 0; tries < 4; ++tries, --size) {
            style.pixelSize = std::max(1, size);
            const float ratio = static_cast<float>(style.pixelSize) / static_cast<float>(full.pixelSize);
            if (full.outlinePixels > 0)
                style.outlinePixels = std::max(1, static_cast<int>(std::lround(full.outlinePixels * ratio)));
            texture = Font::Texture(ctx.renderer, text, style);
            if (!texture) return;
            if ((!tooWide() && !tooTall()) || style.pixelSize == 1) break;
        }
    }
    const float w = static_cast<float>(texture.width()) / scale;
    const float h = static_cast<float>(texture.height()) / scale;
    const Rect& box = layout.local;
    const Vector2 at =
        SnapToPixels(ctx, layout.toCanvas,
                     {AlignIn(box.x + inset, box.width - 2 * inset, w, static_cast<int>(align)),
                      AlignIn(box.y + inset, box.height - 2 * inset, h, static_cast<int>(verticalAlign))});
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
