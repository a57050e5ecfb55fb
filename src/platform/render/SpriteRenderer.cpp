#include "platform/render/SpriteRenderer.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderContext.h"

namespace platform {

MUMBO_COMPONENT(SpriteRenderer);

Vector2 SpriteRenderer::WorldSize() const {
    const Vector3 scale = transform().lossyScale();
    const Vector2 natural = sprite.size();
    return {std::abs(natural.x * scale.x), std::abs(natural.y * scale.y)};
}

void SpriteRenderer::Draw(RenderContext& context, const Camera& camera) {
    if (!sprite.valid() || color.a <= 0) return;
    const Vector2 size = WorldSize();
    const float perUnit = camera.PixelsPerUnit() * context.canvasScale;
    const float w = size.x * perUnit, h = size.y * perUnit;
    if (w < 0.05f || h < 0.05f) return;
    // A negative scale mirrors the sprite rather than turning it inside out.
    const Vector3 scale = transform().lossyScale();
    const bool mirrorX = flipX != (scale.x < 0);
    const bool mirrorY = flipY != (scale.y < 0);
    // The pivot sits on the object's position; it moves to the other side when mirrored.
    const Vector2 pivot = sprite.pivot();
    const float px = (mirrorX ? 1 - pivot.x : pivot.x) * w;
    const float py = (mirrorY ? pivot.y : 1 - pivot.y) * h;
    const Vector2 at = context.ToPixels(camera.WorldToScreen(transform().position()));
    // Off the target altogether (allowing for any turn): not drawn, and never rasterised for nothing.
    const float reach = std::hypot(w, h);
    if (at.x + reach < 0 || at.y + reach < 0 || at.x - reach > static_cast<float>(context.pixelWidth) ||
        at.y - reach > static_cast<float>(context.pixelHeight))
        return;
    context.DrawSprite(sprite, {at.x - px, at.y - py, w, h}, color, transform().rotation(), mirrorX, mirrorY);
}

}  // namespace platform
