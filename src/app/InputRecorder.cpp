/*
 * Turns the input fed before each frame into lines of text, gathered in one buffer that all
 * outputs share. The constructor opens the replacement files and puts the head into the buffer.
 * Note appends to it, and WriteOut passes it on when it is full or when Publish or Finish is
 * called. An output that fails is reported once and left out from then on, while the others go on.
 */
#include "app/InputRecorder.h"

#include <algorithm>
#include <cstdio>

#include "app/InputScript.h"

namespace app {
namespace {

// Nine decimals put a stamp within a billionth of its frame's time, well inside the replay's slack, and
// nine significant digits give a float position back exactly.
std::string Line(double time, const char* what) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9f %s", time, what);
    return text;
}

std::string At(platform::Vector2 p) {
    // A mouse in the letterbox margin lies off the canvas, where a script may not point.
    p.x = std::clamp(p.x, 0.0f, platform::Input::kReferenceWidth);
    p.y = std::clamp(p.y, 0.0f, platform::Input::kReferenceHeight);
    char text[64];
    std::snprintf(text, sizeof text, " %.9g %.9g", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

const char* KeyWord(platform::Key key) {
    for (const auto& [word, k] : kKeyWords)
        if (k == key) return word;
    return "p";
}

}  // namespace

InputRecorder::InputRecorder(const Start& start, const std::vector<Destination>& destinations) {
    for (const Destination& d : destinations) {
        outputs_.push_back({d.path, platform::Files::CreateReplacing(d.path)});
        if (!d.syncFolder) outputs_.back().file.LeaveFolderUnsynced();
    }
    // The extra room is there because Note compares the size with kBufferBytes only after a whole
    // frame's input is appended, so the buffer can run past that mark.
    buffer_.reserve(kBufferBytes + 256);
    buffer_ = "# A recorded session: mumbo --headless --input FILE plays it again.\n";
    buffer_ += "version " + start.version + "\n";
    buffer_ += "seed " + std::to_string(start.seed) + "\n";
    buffer_ += "scene " + start.scene + "\n";
    if (start.dt) {
        char dt[40];
        // Seventeen significant digits give a double back exactly, so the replay steps by the very
        // same frame time.
        std::snprintf(dt, sizeof dt, "dt %.17g\n", *start.dt);
        buffer_ += dt;
    }
}

void InputRecorder::Note(const std::vector<platform::InputState::Fed>& fed, double frameTime) {
    using Kind = platform::InputState::Fed::Kind;
    for (const auto& f : fed) {
        switch (f.kind) {
            case Kind::Press:
                buffer_ += Line(frameTime, "press") + At(f.at);
                break;
            case Kind::FieldPress:
                // Written without a point: ParseEvent clears `onField` only when a press comes
                // with coordinates, so the replay presses on the field again.
                buffer_ += Line(frameTime, "press");
                break;
            case Kind::Release:
                buffer_ += Line(frameTime, "release") + At(f.at);
                break;
            case Kind::Key:
                buffer_ += Line(frameTime, "key ") + KeyWord(f.key);
                break;
            case Kind::PointerMoved:
                buffer_ += Line(frameTime, "move") + At(f.at);
                break;
            case Kind::FocusLost:
                buffer_ += Line(frameTime, "focus-lost");
                break;
        }
        buffer_ += "\n";
    }
    if (buffer_.size() >= kBufferBytes) WriteOut();
}

void InputRecorder::WriteOut() {
    for (Output& out : outputs_)
        if (!out.failed) Check(out, out.file.Write(buffer_));
    buffer_.clear();
}

// Says once why a file cannot take the recording.
bool InputRecorder::Check(Output& out, bool ok) {
    // A failed output stays failed whatever `ok` says, and only its first failure reaches the
    // message below.
    if (ok || out.failed) return ok && !out.failed;
    out.failed = true;
    std::fprintf(stderr, "mumbo: cannot keep the session's input in %s: %s\n", out.path.c_str(),
                 out.file.Error().c_str());
    return false;
}

bool InputRecorder::Publish() {
    if (finished_) return true;
    WriteOut();
    bool all = true;
    // Check stands left of `&& all` so that it runs for each output even after an earlier one has
    // failed.
    for (Output& out : outputs_) all = Check(out, !out.failed && out.file.Publish()) && all;
    return all;
}

bool InputRecorder::Finish() {
    if (finished_) return true;
    finished_ = true;
    WriteOut();
    bool all = true;
    for (Output& out : outputs_) all = Check(out, !out.failed && out.file.Close()) && all;
    return all;
}

}  // namespace app
