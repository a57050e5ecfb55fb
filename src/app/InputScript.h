#pragma once
// Scripted input: lines "<seconds> press|release|tap [x y]", x and y in reference pixels of the 540 x 960
// canvas; without them a press is a tap on the play field, at its middle and over no interface element, as
// Space gives it. "<seconds> key K" presses a key: p, esc, the arrows up, down, left, right, tab,
// shift-tab and enter (a game controller's buttons are recorded as the keys they stand for);
// "<seconds> move x y" moves the pointer without pressing; "<seconds> focus-lost" is the game losing the
// player (focus, minimising, suspend). A recording starts with how its session began: "version V",
// "seed N", "scene S" and, headless, "dt SECONDS". "#" starts a comment; blank lines are allowed.
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Input.h"

namespace platform {
class World;
}

namespace app {

/// The words of the keys, as scripts and recordings write them.
inline constexpr std::pair<const char*, platform::Key> kKeyWords[] = {
    {"p", platform::Key::Pause},       {"esc", platform::Key::Back},
    {"up", platform::Key::Up},         {"down", platform::Key::Down},
    {"left", platform::Key::Left},     {"right", platform::Key::Right},
    {"tab", platform::Key::Next},      {"shift-tab", platform::Key::Previous},
    {"enter", platform::Key::Activate}};

/// A script that cannot be read or has a bad line; the message names the file and the line, and shows
/// the bad word with any control byte escaped.
class InputScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct InputEvent {
    enum class Kind { Press, Release, Tap, Key, FocusLost, Move };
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
    /// The largest script whose events are out of time order: such a script is read whole and sorted.
    static constexpr std::size_t kMostUnorderedBytes = 16u << 20;
    /// The longest line a script may hold.
    static constexpr std::size_t kLongestLine = 64u << 10;

    InputScript();
    ~InputScript();
    InputScript(InputScript&&) noexcept;
    InputScript& operator=(InputScript&&) noexcept;

    /// `name` is the file as messages should name it.
    static InputScript Parse(std::string_view text, const std::string& name);
    /// Reads the whole file once, before anything starts, to check every line and learn how the session
    /// began. A file in time order (every recording is) is then read again a piece at a time as its
    /// events are played, so a recording of any length plays in the same little memory.
    static InputScript Load(const std::string& path);

    /// The next event in time order (ties: file order), or null once every event has been played.
    const InputEvent* Peek();
    /// Goes on to the event after the one `Peek` gave.
    void Pop();

    // How the recorded session began, when the script says so.
    std::optional<std::string> version;
    std::optional<unsigned long long> seed;
    std::optional<std::string> scene;
    std::optional<double> dt;

  private:
    class Stream;
    /// Takes one line: a start line is kept in the fields above, an event is returned.
    std::optional<InputEvent> TakeLine(std::string_view line, int number, const std::string& name);

    std::vector<InputEvent> events_;  // a script held whole, sorted
    std::size_t next_ = 0;
    std::unique_ptr<Stream> stream_;  // a file in time order, read as it is played
    std::optional<InputEvent> peeked_;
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
    std::optional<platform::Vector2> releaseNext_;
};

}  // namespace app
