#include "platform/ui/Focus.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Input.h"
#include "platform/core/Systems.h"
#include "platform/render/RenderContext.h"
#include "platform/ui/Button.h"

namespace platform {
namespace {

// Middles closer than this in height are one row: buttons laid out side by side are rarely exact.
constexpr float kRowSlack = 12;
// The ring: a bright band with a dark edge on each side, so it shows on light and dark alike.
constexpr float kRingGap = 6, kRingWidth = 5, kRingEdge = 2;
constexpr Color kRingColor{1.0f, 0.84f, 0.18f, 1}, kRingEdgeColor{0.08f, 0.06f, 0.16f, 1};

Vector2 Middle(const Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

bool Down(const InputState& in, Key key) {
    return in.keyDown[static_cast<int>(key)];
}

int Step(const InputState& in) {
    if (Down(in, Key::Next) || Down(in, Key::Down) || Down(in, Key::Right)) return 1;
    if (Down(in, Key::Previous) || Down(in, Key::Up) || Down(in, Key::Left)) return -1;
    return 0;
}

// Where a focus first appears: the largest button, the one a screen is about (RESUME, NEXT LEVEL); among
// buttons of about its size the first in reading order.
Button* Largest(const std::vector<Canvas::ShownButton>& inReadingOrder) {
    auto area = [](const Canvas::ShownButton& s) { return s.bounds.width * s.bounds.height; };
    float largest = 0;
    for (const auto& s : inReadingOrder) largest = std::max(largest, area(s));
    for (const auto& s : inReadingOrder)
        if (area(s) >= largest * 0.9f) return s.button;
    return inReadingOrder.front().button;
}

void Frame(const RenderContext& ctx, Rect r, float width, Color color) {
    const PixelRect p = ctx.ToPixels(PixelRect{r.x, r.y, r.width, r.height});
    const float w = std::max(1.0f, ctx.ToPixels(width));
    ctx.FillRect({p.x, p.y, p.w, w}, color);
    ctx.FillRect({p.x, p.y + p.h - w, p.w, w}, color);
    ctx.FillRect({p.x, p.y + w, w, p.h - 2 * w}, color);
    ctx.FillRect({p.x + p.w - w, p.y + w, w, p.h - 2 * w}, color);
}

Rect Grown(Rect r, float by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

}  // namespace

void FocusSystem::Run(World& world) {
    InputState& in = world.input();
    if (in.pointerUsed) shown_ = false;
    Move(world);
    in.focusShown = Current() != nullptr;
}

void FocusSystem::Move(World& world) {
    const InputState& in = world.input();
    const bool activate = Down(in, Key::Activate);
    const int step = Step(in);
    if (!shown_ && !activate && step == 0) return;
    const auto shown = Focus::InReadingOrder(Canvas::ButtonsShown(world));
    const auto at = std::find_if(shown.begin(), shown.end(),
                                 [&](const Canvas::ShownButton& s) { return s.button == focused_.Get(); });
    if (shown_ && at == shown.end()) shown_ = false;  // its button went: the next key starts again
    if (shown.empty() || (!activate && step == 0)) return;
    if (!shown_) {
        shown_ = true;
        focused_ = Ref<Button>(Largest(shown));
        return;
    }
    if (activate) return focused_->Click();
    const auto n = static_cast<long>(shown.size());
    focused_ = Ref<Button>(shown[static_cast<size_t>(((at - shown.begin()) + step + n) % n)].button);
}

Button* Focus::Current(World& world) {
    const FocusSystem* system = world.FindSystem<FocusSystem>();
    return system ? system->Current() : nullptr;
}

std::vector<Canvas::ShownButton> Focus::InReadingOrder(std::vector<Canvas::ShownButton> buttons) {
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const auto& a, const auto& b) { return Middle(a.bounds).y < Middle(b.bounds).y; });
    // Cut into rows from the top, then each row left to right.
    for (auto row = buttons.begin(); row != buttons.end();) {
        const float top = Middle(row->bounds).y;
        const auto end = std::find_if(row, buttons.end(),
                                      [&](const auto& s) { return Middle(s.bounds).y - top > kRowSlack; });
        std::stable_sort(
            row, end, [](const auto& a, const auto& b) { return Middle(a.bounds).x < Middle(b.bounds).x; });
        row = end;
    }
    return buttons;
}

void Focus::Draw(World& world, const RenderContext& ctx) {
    const Button* focused = Current(world);
    if (!focused || !ctx.renderer) return;
    const auto layout = Canvas::LayoutOf(focused->gameObject());
    if (!layout) return;
    const Rect box = Grown(layout->Bounds(), kRingGap);
    Frame(ctx, Grown(box, kRingEdge), kRingWidth + 2 * kRingEdge, kRingEdgeColor);
    Frame(ctx, box, kRingWidth, kRingColor);
}

MUMBO_SYSTEM(FocusSystem);

}  // namespace platform
