/*
 * Turns the lines of an input script into timed events and hands them to the world frame by frame.
 * Load first reads the file through to check its lines. If they are in time order it keeps the
 * file open and reads it again through a Stream, one event at a time; otherwise a small enough
 * file is read whole and sorted by Parse. Both ways end behind Peek and Pop, with which
 * InputFeeder::BeforeFrame takes the events due by each frame. Head lines such as seed and dt set
 * the script's own fields, and a malformed line throws InputScriptError.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/base/Printable.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/persist/Files.h"

namespace app {
namespace {

using platform::Quoted;

/// The words of a line before its comment; a line has at most four that mean something, a fifth only
/// shows that there are too many.
struct Words {
    std::array<std::string_view, 5> w;
    std::size_t size = 0;
    std::string_view operator[](std::size_t i) const { return w[i]; }
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The words are views into `line`, not copies, so they last only as long as its buffer. Without a
// '#', find gives npos and substr keeps the whole line. Splitting stops at the fifth word, which
// is enough for the size checks to refuse the line.
Words Split(std::string_view line) {
    line = line.substr(0, line.find('#'));
    Words words;
    std::size_t at = 0;
    while (words.size < words.w.size()) {
        while (at < line.size() && IsSpace(line[at])) ++at;
        if (at == line.size()) break;
        const std::size_t start = at;
        while (at < line.size() && !IsSpace(line[at])) ++at;
        words.w[words.size++] = line.substr(start, at - start);
    }
    return words;
}

// The number must fill the whole word, so "1.5s" is refused. from_chars also reads "inf" and
// "nan", which isfinite turns away; `out` may have been written even when the result is false.
bool ToNumber(std::string_view word, double& out) {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return !word.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

std::string Where(const std::string& name, int number) {
    return platform::Printable(name) + ":" + std::to_string(number) + ": ";
}

/// Where a line is, made into the head of a message only when one is needed.
struct Place {
    // Only a reference: a Place must not outlive the name it was made from.
    const std::string& name;
    int number;
    std::string operator+(const std::string& message) const { return Where(name, number) + message; }
};

InputEvent::Kind KindOf(std::string_view word, const Place& where) {
    if (word == "press") return InputEvent::Kind::Press;
    if (word == "release") return InputEvent::Kind::Release;
    if (word == "tap") return InputEvent::Kind::Tap;
    throw InputScriptError(where + "expected press, release or tap, got " + Quoted(word));
}

platform::Key KeyOf(std::string_view word, const Place& where) {
    for (const auto& [name, key] : kKeyWords)
        if (word == name) return key;
    throw InputScriptError(
        where + "expected a key (p, esc, up, down, left, right, tab, shift-tab, enter), got " + Quoted(word));
}

platform::Vector2 PointOf(std::string_view x, std::string_view y, const Place& where) {
    double px = 0, py = 0;
    if (!ToNumber(x, px) || !ToNumber(y, py)) throw InputScriptError(where + "x and y must be numbers");
    if (px < 0 || px > platform::Input::kReferenceWidth || py < 0 || py > platform::Input::kReferenceHeight)
        throw InputScriptError(where + "x, y lie outside the 540 x 960 canvas");
    return {static_cast<float>(px), static_cast<float>(py)};
}

// The shapes are tried from the most particular to the most general. A line holding only "2.5" has
// an empty second word, matches none of the early cases and is refused by the size check before
// KindOf.
InputEvent ParseEvent(const Words& w, const Place& where) {
    InputEvent e;
    if (!ToNumber(w[0], e.time) || e.time < 0)
        throw InputScriptError(where + Quoted(w[0]) + " is not a time in seconds");
    if (w.size == 2 && w[1] == "focus-lost") {
        e.kind = InputEvent::Kind::FocusLost;
        return e;
    }
    if (w.size == 3 && w[1] == "key") {
        e.kind = InputEvent::Kind::Key;
        e.key = KeyOf(w[2], where);
        return e;
    }
    if (w[1] == "move") {
        if (w.size != 4) throw InputScriptError(where + "expected \"<seconds> move x y\"");
        e.kind = InputEvent::Kind::Move;
        e.at = PointOf(w[2], w[3], where);
        e.onField = false;
        return e;
    }
    if (w.size != 2 && w.size != 4)
        throw InputScriptError(where + "expected \"<seconds> press|release|tap [x y]\"");
    e.kind = KindOf(w[1], where);
    if (w.size == 4) {
        e.at = PointOf(w[2], w[3], where);
        // With a point given, the event goes to that point; a press or tap without one is played
        // through PressOnField.
        e.onField = false;
    }
    return e;
}

/// The lines of a file, read a piece at a time into a buffer of one longest line.
class LineReader {
  public:
    LineReader(platform::InputFile& file, const std::string& name)
        : file_(file), name_(name), buffer_(InputScript::kLongestLine) {}

    /// The next line without its end, valid until the next call; false at the end of the file.
    bool Next(std::string_view& line) {
        for (;;) {
            const auto* begin = reinterpret_cast<const char*>(buffer_.data());
            // Searches only the unread bytes from start_ to end_. What lies behind end_ is left
            // over from earlier reads and may hold old newlines.
            const void* eol = std::memchr(begin + start_, '\n', end_ - start_);
            if (eol != nullptr) {
                const auto length =
                    static_cast<std::size_t>(static_cast<const char*>(eol) - (begin + start_));
                return Take(line, length, length + 1);
            }
            // A last line without a newline still counts as a line. Taking it moves start_ up to
            // end_, so the next call returns false.
            if (ended_) return start_ < end_ && Take(line, end_ - start_, end_ - start_);
            Fill();
        }
    }
    int number() const { return number_; }

  private:
    bool Take(std::string_view& line, std::size_t length, std::size_t used) {
        line = {reinterpret_cast<const char*>(buffer_.data()) + start_, length};
        start_ += used;
        ++number_;
        return true;
    }
    // Moves the unread tail to the front and reads on behind it. This overwrites the bytes of
    // lines already handed out, which is why a view from Next holds only until the next call.
    void Fill() {
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(start_),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
        end_ -= start_;
        start_ = 0;
        // The tail has just been moved to the front, so a full buffer means that one line fills it
        // with no newline found. Reading on would have no room, and a read of 0 bytes would pass
        // for the end of the file.
        if (end_ == buffer_.size())
            throw InputScriptError(Where(name_, number_ + 1) + "a line longer than " +
                                   std::to_string(buffer_.size()) + " bytes");
        const long got = file_.ReadSome(std::span(buffer_).subspan(end_));
        if (got < 0) throw InputScriptError("cannot read the input script: " + file_.Error());
        // Only a read of nothing marks the end; a short read just leads to another Fill if no
        // newline came with it.
        if (got == 0) ended_ = true;
        end_ += static_cast<std::size_t>(got);
    }

    platform::InputFile& file_;
    const std::string& name_;
    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0, end_ = 0;
    bool ended_ = false;
    int number_ = 0;
};

}  // namespace

/// A file in time order, read again as it is played: its lines were all checked by the first reading.
class InputScript::Stream {
  public:
    Stream(platform::InputFile file, std::string name)
        : file_(std::move(file)), name_(std::move(name)), lines_(file_, name_) {}
    /// The next event of the file, or nothing at its end.
    std::optional<InputEvent> Next(InputScript& script) {
        // Blank lines, comments and head lines give no event and are passed over, so one call may
        // read several lines. Head lines set the same fields again as in the first reading.
        for (std::string_view line; lines_.Next(line);)
            if (auto e = script.TakeLine(line, lines_.number(), name_)) return e;
        return std::nullopt;
    }

  private:
    platform::InputFile file_;
    std::string name_;
    // Holds references to file_ and name_, so it must be declared after them, and a Stream must
    // stay where it was built. Load therefore makes it on the heap, and moving the script moves
    // only the pointer.
    LineReader lines_;
};

// The special members are defaulted here, where Stream is a complete type, since destroying the
// owned stream needs its definition.
InputScript::InputScript() = default;
InputScript::~InputScript() = default;
InputScript::InputScript(InputScript&&) noexcept = default;
InputScript& InputScript::operator=(InputScript&&) noexcept = default;

// The first word decides: a number starts an event, while one of the four head words sets a field
// and returns nothing, as a blank line does. A head word given twice keeps the later value.
std::optional<InputEvent> InputScript::TakeLine(std::string_view line, int number, const std::string& name) {
    const Words words = Split(line);
    if (words.size == 0) return std::nullopt;
    const Place where{name, number};
    double stamp = 0;
    if (!ToNumber(words[0], stamp)) {
        const std::string_view what = words[0];
        if (what != "version" && what != "seed" && what != "scene" && what != "dt")
            throw InputScriptError(where + Quoted(what) + " is not a time in seconds");
        if (words.size != 2) throw InputScriptError(where + "expected \"" + std::string(what) + " <value>\"");
        const std::string_view value = words[1];
        if (what == "version") {
            version = value;
        } else if (what == "scene") {
            scene = value;
        } else if (what == "seed") {
            unsigned long long n = 0;
            // For an unsigned type from_chars accepts no minus sign and reports overflow, so "-1"
            // and numbers past 64 bits are refused rather than wrapped.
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
        return std::nullopt;
    }
    InputEvent e = ParseEvent(words, where);
    e.line = number;
    return e;
}

InputScript InputScript::Parse(std::string_view text, const std::string& name) {
    InputScript script;
    int number = 0;
    // The test on `number` gives an empty text one pass as a single blank line. A newline at the
    // very end adds no further line: "a\nb\n" is two.
    while (!text.empty() || number == 0) {
        const auto eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (auto e = script.TakeLine(line, ++number, name)) script.events_.push_back(*e);
    }
    // The sort must be stable: a press and a release with the same stamp have to stay in the order
    // written.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    return script;
}

InputScript InputScript::Load(const std::string& path) {
    platform::InputFile file = platform::Files::OpenExisting(path);
    if (!file.IsOpen()) throw InputScriptError("cannot read the input script: " + file.Error());
    InputScript script;
    std::optional<int> outOfOrder;  // the first line whose event comes before the one above it
    std::size_t bytes = 0;
    {
        // The reader refers to `file` and has buffered part of it, so it lives in its own scope
        // and is gone before the file is rewound and moved into the Stream.
        LineReader lines(file, path);
        double last = 0;
        for (std::string_view line; lines.Next(line);) {
            bytes += line.size() + 1;
            const auto e = script.TakeLine(line, lines.number(), path);
            // Equal stamps count as in order. With stamps 1, 5, 3, 4 the line of 3 is the one
            // remembered, as `last` stays at 5 and only the first such line is kept.
            if (e && e->time < last && !outOfOrder) outOfOrder = e->line;
            if (e) last = std::max(last, e->time);
        }
    }
    if (!file.Rewind()) throw InputScriptError("cannot read the input script: " + file.Error());
    if (!outOfOrder) {
        script.stream_ = std::make_unique<Stream>(std::move(file), path);
        return script;
    }
    if (bytes > kMostUnorderedBytes)
        throw InputScriptError(Where(path, *outOfOrder) +
                               "comes before the line above it: a script of more than " +
                               std::to_string(kMostUnorderedBytes >> 20) + " MiB must be in time order");
    const platform::ReadResult read = file.ReadToEnd(kMostUnorderedBytes + 1);
    if (!read) throw InputScriptError("cannot read the input script: " + read.error);
    // Parse starts a fresh script and reads the head lines again, so nothing from the checking
    // pass is carried over.
    return Parse({reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()}, path);
}

// The pointer leads into the script itself and holds until Pop. A streamed event is read once and
// kept in peeked_, so repeated calls give the same one; at the end each call returns null.
const InputEvent* InputScript::Peek() {
    if (!stream_) return next_ < events_.size() ? &events_[next_] : nullptr;
    if (!peeked_) peeked_ = stream_->Next(*this);
    return peeked_ ? &*peeked_ : nullptr;
}

void InputScript::Pop() {
    if (stream_)
        peeked_.reset();
    else if (next_ < events_.size())
        ++next_;
}

}  // namespace app

namespace app {
namespace {
// The recorder writes 1/60 as 0.016666667, a little above the frame's real time; without slack
// that event would come one frame late.
constexpr double kStampSlack = platform::Time::kTolerance;  // stamps meet sums of frame times
}  // namespace

void InputFeeder::BeforeFrame(platform::World& world, double unscaledDelta) {
    auto& input = world.input();
    if (releaseNext_) {
        // A tap's release waits for the frame after its press, so the finger is down for one whole
        // frame, and it goes before the new frame's own events.
        input.Release(*releaseNext_);
        releaseNext_.reset();
    }
    // The same clamped sum that Game::Frame gives the recorder as a stamp, so recorded input falls
    // on the same frame again. After a long frame the two would part if only one were clamped.
    const double frameTime =
        world.time().unscaledTime + std::clamp(unscaledDelta, 0.0, platform::Time::kMaxDelta);
    // All events due by now are fed in order, however many share the frame. Pop runs after the
    // body, so `e` stays valid throughout it.
    for (const InputEvent* e; (e = script_.Peek()) && e->time <= frameTime + kStampSlack; script_.Pop()) {
        if (e->kind == InputEvent::Kind::Release) {
            input.Release(e->at);
        } else if (e->kind == InputEvent::Kind::Key) {
            input.PressKey(e->key);
        } else if (e->kind == InputEvent::Kind::FocusLost) {
            input.LoseFocus();
        } else if (e->kind == InputEvent::Kind::Move) {
            input.Move(e->at);
        } else {
            e->onField ? input.PressOnField() : input.Press(e->at);
            if (e->kind == InputEvent::Kind::Tap) releaseNext_ = e->at;
        }
    }
}

}  // namespace app
