#pragma once
// What a desktop player sees of a failure: a message box with the line the game prints on stderr. The
// browser has no such box; there the line alone goes to the console.
#include <string>

namespace app {

/// Shows `message` in a modal error box and waits for the player to close it. Does nothing where no box
/// can be shown (no display, or a video driver that shows nothing).
void ShowFailure(const std::string& message);

}  // namespace app
