#pragma once
// The game in a browser page. A page may not wait in a loop: the browser calls for each frame it draws
// (requestAnimationFrame), so a run is handed to it and lives on until its end, after main() returned.
#include <functional>
#include <optional>
#include <string>

namespace app {

/// What the page drives: the run's parts, each called on the page's thread.
struct PageRun {
    std::function<bool(bool last)> frame;  ///< one frame (the last of `frames`?); false once the game ends
    std::function<int()> finish;           ///< after the last frame: the exit code
    std::function<void()> hidden;          ///< the page was hidden: pause, make the stores safe
    std::function<void(const std::string&)> dump;  ///< the state dump into a file
    std::optional<long long> frames;               ///< none: until the game ends
};

/// Hands the run to the browser and returns at once. The page hears of the first frame
/// (Module.mumboFirstFrame) and of the end (Module.mumboStopped, with the exit code).
void PlayInPage(PageRun run);

}  // namespace app
