/*
 * Draws a text in the world by turning its world sizes into target pixels, asking Font for a
 * texture of that size and placing it centred on the object. The quad takes the texture's own
 * width and height, so the text isn't stretched. Draw reads the fields afresh on each call and
 * leaves them unchanged.
 */
#include "platform/render/TextRenderer.h"
#include "platform/data/ComponentRegistry.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/RenderContext.h"

namespace platform {

MUMBO_COMPONENT(TextRenderer);

void TextRenderer::Draw(RenderContext& context, const Camera& camera) {
    if (text.empty() || color.a <= 0 || !context.renderer) return;
    const Vector3 scale = transform().lossyScale();
    const float perWorldUnit =
        camera.PixelsPerUnit() * context.canvasScale * std::max(std::abs(scale.x), std::abs(scale.y));
    TextStyle style;
    // A font 0.5 units high at 96 pixels per unit comes out as 48 pixels.
    style.pixelSize = static_cast<int>(std::lround(fontSize * perWorldUnit));
    if (style.pixelSize < 1) return;
    style.bold = bold;
    // An outline that is asked for keeps at least one pixel however small the text gets.
    style.outlinePixels =
        outline > 0 ? std::max(1, static_cast<int>(std::lround(outline * perWorldUnit))) : 0;
    style.color = color;
    style.outlineColor = outlineColor;
    const TextTexture texture = Font::Texture(context.renderer, text, style);
    if (!texture) return;
    const float w = static_cast<float>(texture.width()), h = static_cast<float>(texture.height());
    const Vector2 at = context.ToPixels(camera.WorldToScreen(transform().position()));
    // With an outline both colours are in the pixels; without one the glyphs are white and take the colour.
    const Color tint = style.outlinePixels > 0 ? Color{1, 1, 1, color.a} : color;
    context.DrawTexture(texture.get(), {at.x - w / 2, at.y - h / 2, w, h}, tint, transform().rotation());
}

}  // namespace platform
