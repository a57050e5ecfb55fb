#pragma once
// A recording of a session's input in the --input format: every press and release of the finger, the P
// and Esc keys and the focus losses, each stamped with the unscaled time of the frame it came before, and
// a head saying how the session began (version, seed, first scene and, headless, the frame time), so that
// `mumbo --headless --input FILE` plays the same session again.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Input.h"

namespace app {

class InputRecorder {
  public:
    struct Start {
        std::string version;
        unsigned long long seed = 0;
        std::string scene;
        std::optional<double> dt;  // headless only: a window's frames are as long as they take
    };
    explicit InputRecorder(const Start& start);

    /// The input fed before a frame whose unscaled time reaches `frameTime` seconds.
    void Note(const std::vector<platform::InputState::Fed>& fed, double frameTime);
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace app
