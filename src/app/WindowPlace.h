#pragma once
// Where the window was when the player last closed the game: its size, its position and whether it was
// full screen, kept in window.json in the settings folder and given back at the next start, as long as
// it still fits one of the displays. A first start (or a place that no longer fits) gets a portrait
// window of the reference canvas's shape, as large as a sensible physical size: the reference canvas at
// the display's scale (its dots per inch over 96), no taller than most of the display.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct DisplayArea {
    int x = 0, y = 0, w = 0, h = 0;  // the part windows may use, in window coordinates
    float scale = 1;                 // the display's pixels per reference pixel
};

struct WindowPlace {
    int x = 0, y = 0, w = 0, h = 0;
    bool fullscreen = false;
    /// No position kept: the window is centred.
    bool centred = true;

    bool operator==(const WindowPlace&) const = default;

    /// The place kept in `path`; nothing when there is no file, or it is damaged.
    static std::optional<WindowPlace> Load(const std::string& path);
    /// Writes the place to `path` (atomically); false when it cannot be written (it is only a comfort).
    bool Save(const std::string& path) const;

    /// The window of a first start on this display.
    static WindowPlace First(const DisplayArea& display, int minW, int minH);
    /// `kept` where it still fits (at least the minimum size, no larger than the display it is mostly on,
    /// its title bar on a display); else the first start's window on the first display.
    static WindowPlace Fit(const std::optional<WindowPlace>& kept, const std::vector<DisplayArea>& displays,
                           int minW, int minH);
};

}  // namespace app
