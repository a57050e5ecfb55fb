/*
 * Turns script text into a time-ordered list of events and plays them into a world's input as
 * frames reach their stamps. Parse splits the text into lines and words; a line that starts with a
 * number becomes an event, any other must say how the session began and goes to ReadStart. Bad
 * input throws InputScriptError with the place in front. InputFeeder then walks the sorted list
 * once, so BeforeFrame has to run before the world's clock moves on for that frame.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/persist/Files.h"

namespace app {
namespace {

// The whole word has to be the number: "1.5" passes, "1.5s" stops short of the end and fails.
// from_chars also reads "inf" and "nan", which isfinite turns away.
bool ToNumber(const std::string& word, double& out) {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return !word.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

std::vector<std::string> Words(std::string_view line) {
    // Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::istringstream in{std::string(line)};
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

InputEvent::Kind KindOf(const std::string& word, const std::string& where) {
    if (word == "press") return InputEvent::Kind::Press;
    if (word == "release") return InputEvent::Kind::Release;
    if (word == "tap") return InputEvent::Kind::Tap;
    throw InputScriptError(where + "expected press, release or tap, got \"" + word + "\"");
}

platform::Key KeyOf(const std::string& word, const std::string& where) {
    if (word == "p") return platform::Key::Pause;
    if (word == "esc") return platform::Key::Back;
    throw InputScriptError(where + "expected the key p or esc, got \"" + word + "\"");
}

// Needs at least one word, which Parse ensures by skipping blank lines.
InputEvent ParseLine(const std::vector<std::string>& w, const std::string& where) {
    InputEvent e;
    if (!ToNumber(w[0], e.time) || e.time < 0)
        throw InputScriptError(where + "\"" + w[0] + "\" is not a time in seconds");
    if (w.size() == 2 && w[1] == "focus-lost") {
        e.kind = InputEvent::Kind::FocusLost;
        return e;
    }
    if (w.size() == 3 && w[1] == "key") {
        e.kind = InputEvent::Kind::Key;
        e.key = KeyOf(w[2], where);
        return e;
    }
    if (w.size() != 2 && w.size() != 4)
        throw InputScriptError(where + "expected \"<seconds> press|release|tap [x y]\"");
    e.kind = KindOf(w[1], where);
    if (w.size() == 4) {
        double x = 0, y = 0;
        if (!ToNumber(w[2], x) || !ToNumber(w[3], y))
            throw InputScriptError(where + "x and y must be numbers");
        // The edges count as inside, so a point that InputRecorder clamped to the canvas can be
        // read back.
        if (x < 0 || x > platform::Input::kReferenceWidth || y < 0 || y > platform::Input::kReferenceHeight)
            throw InputScriptError(where + "x, y lie outside the 540 x 960 canvas");
        e.at = {static_cast<float>(x), static_cast<float>(y)};
        e.onField = false;
    }
    return e;
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, const std::string& name) {
    InputScript script;
    int number = 0;
    while (!text.empty() || number == 0) {
        const auto eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        ++number;
        const auto words = Words(line);
        if (words.empty()) continue;
        const std::string where = name + ":" + std::to_string(number) + ": ";
        // Only tells the two sorts of line apart; ParseLine reads the time again. A mistyped time
        // such as "1.0s" therefore ends up in ReadStart, whose first check reports it.
        double stamp = 0;
        if (!ToNumber(words[0], stamp)) {
            script.ReadStart(words, where);
            continue;
        }
        InputEvent e = ParseLine(words, where);
        e.line = number;
        script.events_.push_back(e);
    }
    // The feeder stops at the first event not yet due, so the list must be in order. Stability
    // keeps a press before its release when both carry the same stamp.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    return script;
}

// When a word is given twice, the later line wins.
void InputScript::ReadStart(const std::vector<std::string>& w, const std::string& where) {
    const std::string& what = w[0];
    if (what != "version" && what != "seed" && what != "scene" && what != "dt")
        throw InputScriptError(where + "\"" + what + "\" is not a time in seconds");
    if (w.size() != 2) throw InputScriptError(where + "expected \"" + what + " <value>\"");
    const std::string& value = w[1];
    if (what == "version") {
        version = value;
    } else if (what == "scene") {
        scene = value;
    } else if (what == "seed") {
        unsigned long long n = 0;
        // An unsigned from_chars takes no minus sign and reports a value too large for the type,
        // so both are refused.
        const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec != std::errc() || ptr != value.data() + value.size())
            throw InputScriptError(where + "the seed must be a whole number");
        seed = n;
    } else {
        double d = 0;
        if (!ToNumber(value, d) || d <= 0 || d > 1)
            throw InputScriptError(where + "dt must be a number of seconds above 0 and at most 1");
        dt = d;
    }
}

InputScript InputScript::Load(const std::string& path) {
    const platform::ReadResult read = platform::Files::ReadAll(path, 16u << 20);
    if (!read) throw InputScriptError("cannot read the input script: " + read.error);
    // Parse gets a view of the bytes and copies what it keeps into strings, so the script outlives
    // the buffer.
    return Parse({reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()}, path);
}

}  // namespace app

namespace app {
namespace {
constexpr double kStampSlack = platform::Time::kTolerance;  // stamps meet sums of frame times
}  // namespace

void InputFeeder::BeforeFrame(platform::World& world, double unscaledDelta) {
    auto& input = world.input();
    // The release owed by the last frame's tap goes first, so that a press due now finds the
    // finger up.
    if (releaseNext_) {
        input.Release(*releaseNext_);
        releaseNext_.reset();
    }
    // The unscaled time this frame will reach, with its length held between 0 and kMaxDelta.
    const double frameTime =
        world.time().unscaledTime + std::clamp(unscaledDelta, 0.0, platform::Time::kMaxDelta);
    const auto& events = script_.events();
    // Several events can fall due at once: with frames of 0.1 s, stamps 0.32 and 0.38 both go out
    // before the frame that reaches 0.4.
    for (; next_ < events.size() && events[next_].time <= frameTime + kStampSlack; ++next_) {
        const InputEvent& e = events[next_];
        if (e.kind == InputEvent::Kind::Release) {
            input.Release(e.at);
        } else if (e.kind == InputEvent::Kind::Key) {
            input.PressKey(e.key);
        } else if (e.kind == InputEvent::Kind::FocusLost) {
            input.LoseFocus();
        } else {
            e.onField ? input.PressOnField() : input.Press(e.at);
            // A tap without x and y is released at kFieldCentre, the default of e.at.
            if (e.kind == InputEvent::Kind::Tap) releaseNext_ = e.at;
        }
    }
}

}  // namespace app
