#pragma once
// The game in a desktop window: a portrait SDL window with the 540 x 960 canvas letterboxed in it, at a
// steady 60 frames a second (vsync on a 60 Hz display when the presents show that it waits, its own pacing
// otherwise), high-DPI aware and resizable down to a minimum size, back where the player left it.
//
// Mouse and touch (the first finger down) are the finger, Space a tap on the play field (or, while the
// interface shows a focus and the run is not in play, a click on the focused button); P and Esc go to the
// game as keys (an Esc the game does not take quits), the arrows, Tab and Enter move and click the focus
// (Focus.h), closing the window quits, F11 toggles full screen. Game controllers stand in for these
// (Controllers.h). Losing focus, minimising or going to the background tells the game (it pauses) and asks
// the runner to make stored data safe (suspendRequested; the runner clears it). While the player is away
// and the game may rest, it waits for events instead of drawing 60 frames a second.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/Controllers.h"
#include "app/FramePacer.h"
#include "app/Frontend.h"
#include "app/WindowPlace.h"
#include "platform/core/Math.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace platform {
class Renderer;
class SpriteCache;
}  // namespace platform

namespace app {

/// Whether the machine has a graphics device (on Linux a DRM node in `deviceFolder`, normally /dev/dri).
/// Without one the window is drawn by SDL's software renderer.
bool HasGraphicsDevice(const std::string& deviceFolder);

/// No window can be shown at all: no display to open it on. The message names the cause.
class NoDisplay : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class WindowFrontend : public Frontend {
  public:
    struct Settings {
        bool fullscreen = false;
        /// Where the window's place is kept between starts; empty: nowhere.
        std::string placeFile;
    };
    /// Opens the window. Throws NoDisplay without a display, std::runtime_error with SDL's reason if no
    /// window or renderer can be made.
    explicit WindowFrontend(Settings settings);
    /// Keeps the window's place for the next start.
    ~WindowFrontend() override;
    WindowFrontend(const WindowFrontend&) = delete;
    WindowFrontend& operator=(const WindowFrontend&) = delete;

    bool BeginFrame(platform::World& world, double& unscaledDelta) override;
    void Draw(platform::World& world) override;

    /// Asked while the player is away: may the game rest (a pause holds the run, or no run goes on)?
    /// Unset: always.
    std::function<bool()> mayRest;

    void ToggleFullscreen();
    /// A window point (as events report them) in reference pixels of the canvas.
    platform::Vector2 WindowToReference(float x, float y) const;
    SDL_Window* window() const { return window_; }
    /// Whether the game rests now (draws only on events, waits for them instead of pacing frames).
    bool resting() const { return resting_; }
    PresentWatch::Verdict vsyncVerdict() const { return watch_.verdict(); }

    /// Seconds of quiet before a rest starts, so the music's fade is heard out.
    static constexpr double kRestAfter = 0.4;
    /// The longest wait for an event while resting, milliseconds.
    static constexpr int kRestWait = 250;

  private:
    // The finger is down while any of its sources is: mouse button, first touch, Space, a controller's A.
    struct Finger {
        bool mouse = false, touch = false, key = false, pad = false;
        int64_t touchId = -1;
        bool down() const { return mouse || touch || key || pad; }
    };
    void OpenWindow(const Settings& settings);
    void Handle(const SDL_Event& event, platform::World& world, bool& quit);
    void HandleKey(const SDL_Event& event, platform::World& world);
    void HandleTouch(const SDL_Event& event, platform::World& world);
    void HandleWindow(const SDL_Event& event, platform::World& world);
    void HandleController(const SDL_Event& event, platform::World& world);
    /// Space or A: a click on the focused button while one shows outside play, else the finger.
    void FieldOrFocus(bool Finger::*source, bool down, platform::World& world);
    void KeepMinimumSize();
    void NotePlace();
    void SetSource(bool Finger::*source, bool down, platform::Vector2 at, platform::World& world);
    bool Away() const { return minimized_ || hidden_ || (hadFocus_ && !focused_); }
    void Rest(platform::World& world, bool& quit);
    void Present();
    double MeasureDelta();
    /// The refresh rate of the display the window is on, Hz; 0 when it does not say.
    int RefreshRate() const;
    void NoteVsync();
    void FollowDisplay();
    static double Seconds();
    static void WaitSeconds(double seconds);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<platform::SpriteCache> sprites_;
    std::unique_ptr<platform::Renderer> drawer_;
    std::unique_ptr<Controllers> controllers_;
    Finger finger_;
    // Space and A that clicked the focused button: their release is not the finger's.
    bool keyClicked_ = false, padClicked_ = false;
    platform::Vector2 pointer_{270, 480};
    uint64_t lastCounter_ = 0;
    bool minimized_ = false, hidden_ = false;
    bool hadFocus_ = false, focused_ = false;
    bool wasAway_ = false, resting_ = false;
    bool drawPending_ = true;  // while resting: something came in since the last picture
    double awaySince_ = 0;
    bool vsync_ = false;
    FramePacer pacer_;
    PresentWatch watch_;
    std::string placeFile_;
    WindowPlace place_;              // the windowed place, as the player left it
    std::FILE* frameLog_ = nullptr;  // MUMBO_FRAME_LOG: when each frame was shown, and what it took
    double drawSeconds_ = 0;
};

}  // namespace app
