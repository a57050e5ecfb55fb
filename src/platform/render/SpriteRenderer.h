#pragma once
// Shows a sprite at its object's world position, turned by its rotation and sized by its lossy scale times
// the sprite's natural size. Disabled, or with no sprite, it draws nothing.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Drawable.h"
#include "platform/render/Sprite.h"

namespace platform {

class SpriteRenderer : public Component, public Drawable {
  public:
    Sprite sprite;
    /// Multiplies the sprite's colours; the alpha fades it.
    Color color;
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;

    /// The drawn size in world units (natural size times lossy scale, unsigned).
    Vector2 WorldSize() const;

    int DrawOrder() const override { return sortingOrder; }
    void Draw(RenderContext& context, const Camera& camera) override;

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("sprite", sprite);
        v("color", color);
        v("sortingOrder", sortingOrder);
        v("flipX", flipX);
        v("flipY", flipY);
    }
};

}  // namespace platform
