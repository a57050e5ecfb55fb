#pragma once
// Game controllers, through SDL's game controller layer (its mapping database names the buttons of the
// common pads): plugged in or out at any time. A controller's input is told as what it stands for:
// A the finger (a tap, or a click on the focused button), the D-pad and the left stick the focus keys,
// Start the pause key, B the back key. One that goes away tells its runner the player may be gone.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace app {

class Controllers {
  public:
    struct Action {
        enum class Kind { Key, FingerDown, FingerUp, Lost } kind;
        platform::Key key = platform::Key::Pause;
    };
    /// Starts SDL's controller layer and opens every controller plugged in. A machine without one (or
    /// without the layer) just has none.
    Controllers();
    ~Controllers();
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    /// What a controller event stands for; nothing for other events and for those that change nothing.
    std::optional<Action> Handle(const SDL_Event& event);
    /// How many controllers are open.
    int count() const { return static_cast<int>(open_.size()); }

    /// The stick's tilt (-32768..32767) past which it counts as a press of a focus key, and back under
    /// which it counts as let go.
    static constexpr int kStickPress = 20000, kStickLet = 12000;

  private:
    void Open(int deviceIndex);
    std::optional<Action> Axis(int axis, int value);
    std::vector<_SDL_GameController*> open_;
    bool started_ = false;
    int stickX_ = 0, stickY_ = 0;  // -1, 0, 1: the direction the stick holds
};

}  // namespace app
