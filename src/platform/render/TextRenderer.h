#pragma once
// A text in the world: drawn at its object's position, turned with it and sized in world units, so a label
// can sit on a sprite and move with it (the prizes printed on a turning wheel). Interface labels use Text.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/FieldRange.h"
#include "platform/render/Drawable.h"

namespace platform {

class TextRenderer : public Component, public Drawable {
  public:
    std::string text;
    /// Height of the font in world units, before the object's scale.
    float fontSize = 0.5f;
    Color color{1, 1, 1, 1};
    bool bold = false;
    /// Outline width in world units; 0 for none.
    float outline = 0;
    Color outlineColor{0, 0, 0, 1};
    int sortingOrder = 0;

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("fontSize", fontSize, kDistance);
        v("color", color);
        v("bold", bold);
        v("outline", outline, kDistance);
        v("outlineColor", outlineColor);
        v("sortingOrder", sortingOrder);
    }

    int DrawOrder() const override { return sortingOrder; }
    /// Centred on the object's position, turned by its rotation and scaled by its lossy scale (the larger
    /// of x and y; a text is never stretched).
    void Draw(RenderContext& context, const Camera& camera) override;
};

}  // namespace platform
