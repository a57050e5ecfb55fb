#pragma once
// Scripted input: lines "<seconds> press|release|tap [x y]", x and y in reference pixels of the 540 x 960
// canvas; without them a press is a tap on the play field, at its middle and over no interface element, as
// Space gives it. "<seconds> key p|esc" presses P or Esc, "<seconds> focus-lost" is the game losing the
// player (focus, minimising, suspend). A recording starts with how its session began: "version V",
// "seed N", "scene S" and, headless, "dt SECONDS". "#" starts a comment; blank lines are allowed.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Input.h"

namespace platform {
class World;
}

namespace app {

/// A script that cannot be read or has a bad line; the message names the file and the line.
class InputScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct InputEvent {
    enum class Kind { Press, Release, Tap, Key, FocusLost };
    double time = 0;  // unscaled seconds since the run began
    Kind kind = Kind::Tap;
    platform::Key key = platform::Key::Pause;
    platform::Vector2 at = platform::InputState::kFieldCentre;
    /// No x y given: a tap on the play field (as Space makes it), over no interface element.
    bool onField = true;
    int line = 0;
};

class InputScript {
  public:
    InputScript() = default;
    /// `name` is the file as messages should name it. Events come out in time order (ties: file order).
    static InputScript Parse(std::string_view text, const std::string& name);
    static InputScript Load(const std::string& path);

    const std::vector<InputEvent>& events() const { return events_; }

    // How the recorded session began, when the script says so.
    std::optional<std::string> version;
    std::optional<unsigned long long> seed;
    std::optional<std::string> scene;
    std::optional<double> dt;

  private:
    void ReadStart(const std::vector<std::string>& words, const std::string& where);
    std::vector<InputEvent> events_;
};

/// Plays a script into a world's input, frame by frame, whichever frontend measures the frames.
class InputFeeder {
  public:
    explicit InputFeeder(InputScript script) : script_(std::move(script)) {}
    /// Called before a frame that will last `unscaledDelta`: feeds every event whose stamp that frame's
    /// unscaled time reaches. A tap's release comes on the frame after its press.
    void BeforeFrame(platform::World& world, double unscaledDelta);

  private:
    InputScript script_;
    size_t next_ = 0;
    std::optional<platform::Vector2> releaseNext_;
};

}  // namespace app
