#pragma once
// A text label on the interface canvas. Sizes are reference pixels; the glyphs are rendered at the pixel
// size they are shown at, so labels stay sharp in any window. An outline or a drop shadow keeps a label
// readable over the moving game behind it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/FieldCodec.h"
#include "platform/render/Font.h"

namespace platform {

struct ElementLayout;
struct RenderContext;

enum class VerticalAlign { Top, Middle, Bottom };

class Text : public Component {
  public:
    std::string text;
    /// Height of the font in reference pixels.
    int fontSize = 32;
    Color color{1, 1, 1, 1};
    bool bold = false;
    HorizontalAlign align = HorizontalAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    /// Breaks lines between words to fit the element's width; off, a long line runs past the edges.
    bool wrap = false;
    /// A line wider than the element is drawn at the smaller font size that fits it (a level number or a
    /// total that grew more digits than the box was made for); off, it runs past the edges.
    bool shrinkToFit = false;
    /// Outline width in reference pixels around every glyph; 0 for none.
    float outline = 0;
    Color outlineColor{0, 0, 0, 1};
    /// Drop shadow offset in reference pixels (x right, y down); (0, 0) for none.
    Vector2 shadow{0, 0};
    Color shadowColor{0, 0, 0, 0.5f};
    /// Labels are see-through for taps unless they ask to take them.
    bool raycastTarget = false;

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("fontSize", fontSize, kPixelSize);
        v("color", color);
        v("bold", bold);
        v("align", align);
        v("verticalAlign", verticalAlign);
        v("wrap", wrap);
        v("shrinkToFit", shrinkToFit);
        v("outline", outline, kPixelSize);
        v("outlineColor", outlineColor);
        v("shadow", shadow, kPixels);
        v("shadowColor", shadowColor);
        v("raycastTarget", raycastTarget);
    }

    /// The style the label renders with at `canvasScale` target pixels per reference pixel, inside a box
    /// `boxWidth` reference pixels wide.
    TextStyle StyleAt(float canvasScale, float boxWidth) const;

    /// Every label's font size is multiplied by this (larger text for players who need it); above 1 a
    /// label keeps kLargeTextInset inside its box on every side, drawn smaller where it would not.
    static void SetSizeFactor(float factor);
    /// The factor every label's font size is multiplied by (1 normally).
    static float SizeFactor();
    /// Reference pixels larger text keeps clear of its box's edges.
    static constexpr float kLargeTextInset = 4;
    /// Draws the label in its laid-out rectangle, its colour multiplied by `tint`.
    void Draw(const RenderContext& context, const ElementLayout& layout, Color tint) const;
};

template <>
struct EnumNames<HorizontalAlign> {
    static constexpr NamedValue<HorizontalAlign> kNames[] = {{HorizontalAlign::Left, "left"},
                                                             {HorizontalAlign::Center, "center"},
                                                             {HorizontalAlign::Right, "right"}};
};

template <>
struct EnumNames<VerticalAlign> {
    static constexpr NamedValue<VerticalAlign> kNames[] = {
        {VerticalAlign::Top, "top"}, {VerticalAlign::Middle, "middle"}, {VerticalAlign::Bottom, "bottom"}};
};

}  // namespace platform
