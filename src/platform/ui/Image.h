#pragma once
// A picture on the interface canvas: a sprite (or a plain colour) stretched over the element's rectangle,
// tinted, and optionally filled only in part, sideways for bars or round for the countdown ring.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/FieldCodec.h"
#include "platform/render/Sprite.h"

namespace platform {

struct ElementLayout;
struct RenderContext;

enum class FillMethod { None, Horizontal, Radial360 };

class Image : public Component {
  public:
    /// No sprite draws a plain rectangle of `color`.
    Sprite sprite;
    Color color{1, 1, 1, 1};
    /// Horizontal fills from the left edge; radial sweeps from twelve o'clock.
    FillMethod fillMethod = FillMethod::None;
    bool fillClockwise = true;
    /// Whether a tap on the image counts as a tap on the interface (and stops there).
    bool raycastTarget = true;

    /// How much of the image is drawn, 0..1 (a bar's length, a ring's sweep).
    float fillAmount() const { return fillAmount_; }
    /// Held within 0..1; anything else, including not-a-number, lands on the nearest end (NaN on 0).
    void SetFillAmount(float amount);

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("sprite", sprite);
        v("color", color);
        v("fillMethod", fillMethod);
        v("fillClockwise", fillClockwise);
        v("fillAmount", fillAmount_);
        v("raycastTarget", raycastTarget);
        SetFillAmount(fillAmount_);  // a scene file goes through the same rule as code
    }

    /// Draws the image in its laid-out rectangle, its colour multiplied by `tint`.
    void Draw(const RenderContext& context, const ElementLayout& layout, Color tint) const;

  private:
    float fillAmount_ = 1;
};

template <>
struct EnumNames<FillMethod> {
    static constexpr NamedValue<FillMethod> kNames[] = {{FillMethod::None, "none"},
                                                        {FillMethod::Horizontal, "horizontal"},
                                                        {FillMethod::Radial360, "radial360"}};
};

}  // namespace platform
