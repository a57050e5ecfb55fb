#include "app/FailureBox.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace app {

void ShowFailure(const std::string& message) {
#ifndef __EMSCRIPTEN__
    // A driver that shows nothing would keep the box where nobody can close it.
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && (std::string_view(driver) == "dummy" || std::string_view(driver) == "offscreen")) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Mumbo", message.c_str(), nullptr);
#else
    (void)message;
#endif
}

}  // namespace app
