#include "app/InputRecorder.h"

#include <algorithm>
#include <cstdio>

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

}  // namespace

InputRecorder::InputRecorder(const Start& start) {
    text_ = "# A recorded session: mumbo --headless --input FILE plays it again.\n";
    text_ += "version " + start.version + "\n";
    text_ += "seed " + std::to_string(start.seed) + "\n";
    text_ += "scene " + start.scene + "\n";
    if (start.dt) {
        char dt[40];
        std::snprintf(dt, sizeof dt, "dt %.17g\n", *start.dt);
        text_ += dt;
    }
}

void InputRecorder::Note(const std::vector<platform::InputState::Fed>& fed, double frameTime) {
    using Kind = platform::InputState::Fed::Kind;
    for (const auto& f : fed) {
        switch (f.kind) {
            case Kind::Press:
                text_ += Line(frameTime, "press") + At(f.at);
                break;
            case Kind::FieldPress:
                text_ += Line(frameTime, "press");
                break;
            case Kind::Release:
                text_ += Line(frameTime, "release") + At(f.at);
                break;
            case Kind::Key:
                text_ += Line(frameTime, f.key == platform::Key::Back ? "key esc" : "key p");
                break;
            case Kind::FocusLost:
                text_ += Line(frameTime, "focus-lost");
                break;
        }
        text_ += "\n";
    }
}

}  // namespace app
