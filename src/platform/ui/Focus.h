#pragma once
// The keyboard's and a game controller's way round the interface. A focus on one of the buttons shown
// (Canvas::ButtonsShown) appears once a focus key is used (the arrows, Tab, Shift+Tab, Enter: the first
// press only shows it, on the screen's largest button, the one it is about), moves with them through the
// buttons in reading order (rows top to bottom, each left to right; round at the ends), and Enter clicks
// the focused button as a tap on it would. A clear ring shows it. It goes when the pointer or a touch is
// used, and when its button does (a panel closing, a new scene), so the next key starts again.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"

namespace platform {

class Button;
struct RenderContext;

class FocusSystem : public WorldSystem {
  public:
    explicit FocusSystem(const SystemOptions&) {}
    Phase phase() const override { return Phase::InterfaceClicks; }
    void Run(World& world) override;
    /// The focused button while the focus shows, else nullptr.
    Button* Current() const { return shown_ ? focused_.Get() : nullptr; }

  private:
    void Move(World& world);
    Ref<Button> focused_;
    bool shown_ = false;
};

class Focus {
  public:
    /// The focused button of the world while its focus shows, else nullptr.
    static Button* Current(World& world);
    /// Rows top to bottom (buttons whose middles lie within a few pixels of height share a row), each
    /// left to right.
    static std::vector<Canvas::ShownButton> InReadingOrder(std::vector<Canvas::ShownButton> buttons);
    /// The ring round the focused button, over every canvas.
    static void Draw(World& world, const RenderContext& context);
};

}  // namespace platform
