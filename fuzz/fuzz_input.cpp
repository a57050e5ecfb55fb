// Feeds arbitrary bytes to the input-script reader twice: as a file, the way --input reads one (checked
// whole, then read again as it plays), and as text in hand. Both must agree: the same refusal, an
// InputScriptError whose one line holds no control byte, or the same start and the same events in time
// order, each within the canvas. Anything else that escapes, or any crash the sanitizers see, is a finding.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/InputScript.h"

namespace {

struct Outcome {
    std::string refusal;  // empty when the script was read
    app::InputScript script;
};

template <class Read>
Outcome Try(Read read) {
    try {
        return {"", read()};
    } catch (const app::InputScriptError& e) {
        return {e.what(), {}};
    }
}

std::vector<app::InputEvent> Drain(app::InputScript& script) {
    std::vector<app::InputEvent> events;
    for (const app::InputEvent* e; (e = script.Peek()) != nullptr; script.Pop()) events.push_back(*e);
    return events;
}

bool Same(const app::InputEvent& a, const app::InputEvent& b) {
    return a.time == b.time && a.kind == b.kind && a.key == b.key && a.at.x == b.at.x && a.at.y == b.at.y &&
           a.onField == b.onField && a.line == b.line;
}

bool Sound(const std::vector<app::InputEvent>& events) {
    double last = 0;
    for (const app::InputEvent& e : events) {
        if (!std::isfinite(e.time) || e.time < last) return false;
        if (!(e.at.x >= 0 && e.at.x <= 540 && e.at.y >= 0 && e.at.y <= 960)) return false;
        last = e.time;
    }
    return true;
}

bool OneCleanLine(const std::string& message) {
    for (const char c : message)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/mumbo-fuzz-input-" + std::to_string(::getpid()) + ".txt";
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(text.size()));

    Outcome file = Try([&] { return app::InputScript::Load(path); });
    Outcome held = Try([&] { return app::InputScript::Parse(text, path); });
    if (file.refusal != held.refusal || !OneCleanLine(file.refusal)) std::abort();
    if (!file.refusal.empty()) return 0;
    if (file.script.version != held.script.version || file.script.seed != held.script.seed ||
        file.script.scene != held.script.scene || file.script.dt != held.script.dt)
        std::abort();
    const std::vector<app::InputEvent> played = Drain(file.script), parsed = Drain(held.script);
    if (played.size() != parsed.size() || !Sound(played)) std::abort();
    for (std::size_t i = 0; i < played.size(); ++i)
        if (!Same(played[i], parsed[i])) std::abort();
    return 0;
}
