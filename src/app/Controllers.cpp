/*
 * Turns SDL game-controller events into actions for the game: a key, a finger going down or up, or
 * a lost controller. Handle sorts events by type; buttons are translated without memory, while
 * stick motion is compared with the direction last kept for its axis, so one push gives one key.
 * Controllers are opened at construction or when SDL announces them, and open_ holds those this
 * object must close.
 */
#include "app/Controllers.h"

#include <SDL.h>

#include <algorithm>

namespace app {
namespace {

using Action = Controllers::Action;
using Key = platform::Key;

std::optional<Action> KeyAction(Key key) {
    return Action{Action::Kind::Key, key};
}

std::optional<Action> Button(Uint8 button, bool down) {
    // A stands for a finger, so its release matters too; the other buttons act on the press alone.
    if (button == SDL_CONTROLLER_BUTTON_A)
        return Action{down ? Action::Kind::FingerDown : Action::Kind::FingerUp};
    if (!down) return std::nullopt;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_B:
            return KeyAction(Key::Back);
        case SDL_CONTROLLER_BUTTON_START:
            return KeyAction(Key::Pause);
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyAction(Key::Up);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyAction(Key::Down);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyAction(Key::Left);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyAction(Key::Right);
        default:
            return std::nullopt;
    }
}

// -1, 0 or 1 for a stick axis, with a gap between pressing and letting go so a tilt near the edge does
// not flicker.
int Direction(int value, int held) {
    if (value >= Controllers::kStickPress) return 1;
    if (value <= -Controllers::kStickPress) return -1;
    // Between the two thresholds the previous direction stands. The value is an int, so the axis
    // minimum, -32768, has an absolute value that fits.
    return std::abs(value) < Controllers::kStickLet ? 0 : held;
}

}  // namespace

Controllers::Controllers() {
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);  // their "added" events may come or not
}

void Controllers::Open(int index) {
    if (!SDL_IsGameController(index)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    // A controller can be met both in the constructor's loop and in its "added" event. Opening it
    // again would list it twice, yet removal erases one entry.
    if (SDL_GameController* known = SDL_GameControllerFromInstanceID(id);
        known && std::find(open_.begin(), open_.end(), known) != open_.end())
        return;
    if (SDL_GameController* c = SDL_GameControllerOpen(index)) open_.push_back(c);
}

Controllers::~Controllers() {
    for (SDL_GameController* c : open_) SDL_GameControllerClose(c);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::optional<Action> Controllers::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index; in the "removed" event it is an instance ID.
            Open(e.cdevice.which);
            return std::nullopt;
        case SDL_CONTROLLERDEVICEREMOVED: {
            SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which);
            const auto it = std::find(open_.begin(), open_.end(), c);
            if (!c || it == open_.end()) return std::nullopt;
            SDL_GameControllerClose(c);
            open_.erase(it);
            return Action{Action::Kind::Lost};
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return Button(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        case SDL_CONTROLLERAXISMOTION:
            return Axis(e.caxis.axis, e.caxis.value);
        default:
            return std::nullopt;
    }
}

std::optional<Action> Controllers::Axis(int axis, int value) {
    int* held = axis == SDL_CONTROLLER_AXIS_LEFTX   ? &stickX_
                : axis == SDL_CONTROLLER_AXIS_LEFTY ? &stickY_
                                                    : nullptr;
    if (!held) return std::nullopt;
    const int now = Direction(value, *held);
    // Going 0, 1, 1, 0, 1 on the X axis gives Right twice: holding repeats nothing, and the return
    // to 0 arms the next push.
    const bool pressed = now != 0 && now != *held;
    *held = now;
    if (!pressed) return std::nullopt;
    if (held == &stickX_) return KeyAction(now > 0 ? Key::Right : Key::Left);
    // SDL's Y axis grows downward, so a positive direction is Down.
    return KeyAction(now > 0 ? Key::Down : Key::Up);
}

}  // namespace app
