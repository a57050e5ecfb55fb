#pragma once
// The game in a desktop window: a portrait SDL window with the 540 x 960 canvas letterboxed in it, at a
// steady 60 frames a second (vsync on a 60 Hz display, its own pacing on any other), high-DPI aware and
// resizable down to a minimum size. Mouse and touch (the first finger down) are the finger, Space a tap on
// the play field; P and Esc go to the game as keys (an Esc the game does not take quits), closing the window
// quits, F11 toggles full screen. Losing focus, minimising or going to the background tells the game (it
// pauses) and asks the runner to make stored data safe (suspendRequested; the runner clears it).
#include <cstdint>
#include <memory>
#include <string>

#include "app/FramePacer.h"
#include "app/Frontend.h"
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

class WindowFrontend : public Frontend {
  public:
    /// Opens the window. Throws std::runtime_error with SDL's reason if no window or renderer can be made.
    explicit WindowFrontend(bool fullscreen = false);
    ~WindowFrontend() override;
    WindowFrontend(const WindowFrontend&) = delete;
    WindowFrontend& operator=(const WindowFrontend&) = delete;

    bool BeginFrame(platform::World& world, double& unscaledDelta) override;
    void Draw(platform::World& world) override;

    void ToggleFullscreen();
    /// A window point (as events report them) in reference pixels of the canvas.
    platform::Vector2 WindowToReference(float x, float y) const;

  private:
    // The finger is down while any of its sources is: mouse button, first touch, Space.
    struct Finger {
        bool mouse = false, touch = false, key = false;
        int64_t touchId = -1;
        bool down() const { return mouse || touch || key; }
    };
    void Handle(const SDL_Event& event, platform::World& world, bool& quit);
    void HandleKey(const SDL_Event& event, platform::World& world);
    void HandleTouch(const SDL_Event& event, platform::World& world);
    void HandleWindow(const SDL_Event& event, platform::World& world);
    void KeepMinimumSize();
    void SetSource(bool Finger::*source, bool down, platform::Vector2 at, platform::World& world);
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
    Finger finger_;
    platform::Vector2 pointer_{270, 480};
    uint64_t lastCounter_ = 0;
    bool minimized_ = false;
    bool hadFocus_ = false;
    bool vsync_ = false;
    FramePacer pacer_;
};

}  // namespace app
