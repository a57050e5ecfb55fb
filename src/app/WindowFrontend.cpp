#include "app/WindowFrontend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/StopSignals.h"
#include "platform/audio/Audio.h"
#include "platform/core/Input.h"
#include "platform/data/AssetFolder.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/SpriteRaster.h"
#include "platform/render/SpriteRecipe.h"
#include "platform/services/BuildSettings.h"

namespace app {
namespace {

constexpr int kDefaultWidth = 540, kDefaultHeight = 960;
// Half the reference canvas: the smallest window in which the labels can still be read.
constexpr int kMinimumWidth = 270, kMinimumHeight = 480;
constexpr double kFallbackFrame = 1.0 / 60.0;

// The default window, made smaller (still 9:16) on a display that cannot hold it.
void WindowSize(int& w, int& h) {
    w = kDefaultWidth;
    h = kDefaultHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return;
    const int room = usable.h * 92 / 100;
    if (room >= h) return;
    h = std::max(kMinimumHeight, room);
    w = h * 9 / 16;
}

// The game's first ball, drawn from its recipe, as the window's icon. A window without one still plays.
void SetIcon(SDL_Window* window) {
    constexpr int kIconPixels = 64;
    try {
        const platform::Bitmap icon = platform::Rasterize(
            platform::SpriteRecipe::Load(platform::AssetFolder::File("sprites/ball_00.json")), kIconPixels,
            kIconPixels);
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon.rgba.data()), icon.width,
                                               icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return;
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    } catch (const std::exception&) {
    }
}

// Without a graphics device every GL driver draws on the processor, and SDL's own software renderer draws
// the same pictures (it makes our screenshots) without loading a GL driver with its shader compiler (over
// 60 MiB and a thread a core) or waiting for it to start. A driver named in SDL_RENDER_DRIVER still wins.
void PreferSoftwareWithoutGpu() {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) || HasGraphicsDevice("/dev/dri")) return;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Else the window's own pixels would again go through a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// Desktops match a window to its menu entry, for the icon and the grouping: on X11 by the window's class,
// the entry's StartupWMClass; on Wayland by the app id, the entry's own name (the package identifier).
// SDL reads both from the environment as it starts its video; what the player set there stands.
void NameForDesktop() {
#ifdef __unix__
    ::setenv("SDL_VIDEO_X11_WMCLASS", "mumbo", 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", platform::build::kPackageId, 0);
#endif
}

std::runtime_error Failure(const std::string& what) {
    return std::runtime_error(what + ": " + SDL_GetError());
}

}  // namespace

bool HasGraphicsDevice(const std::string& deviceFolder) {
#ifdef __linux__
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(deviceFolder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("card") || name.starts_with("renderD")) return true;
    }
    return false;
#else
    (void)deviceFolder;
    return true;  // elsewhere the system's GL is the device's own
#endif
}

WindowFrontend::WindowFrontend(bool fullscreen) {
    // SDL starts one subsystem at a time, and the sound device may still be opening.
    platform::AudioSystem::WaitForDevice();
#ifdef SDL_HINT_WINDOWS_DPI_AWARENESS
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");  // crisp on scaled displays
#endif
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the first tap on the window already counts
    PreferSoftwareWithoutGpu();
    NameForDesktop();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw Failure("cannot start the video system");
    int w = 0, h = 0;
    WindowSize(w, h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Mumbo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw Failure("cannot open the window");
    }
    SetIcon(window_);
    const Uint32 vsync = FramePacer::VsyncKeepsPace(RefreshRate()) ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw Failure("cannot draw into the window");
    }
    // After the renderer: making one may build the window anew, without the hint for the window manager.
    SDL_SetWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);
    NoteVsync();
    sprites_ = std::make_unique<platform::SpriteCache>();
    drawer_ = std::make_unique<platform::Renderer>();
}

WindowFrontend::~WindowFrontend() {
    sprites_->Release(renderer_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool WindowFrontend::BeginFrame(platform::World& world, double& unscaledDelta) {
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event, world, quit);
    if (StopRequested()) quit = true;  // a closed terminal or a logout as much as a closed window
#ifndef __EMSCRIPTEN__  // in a page the browser calls for each frame, and not while the page is hidden
    if (minimized_) SDL_Delay(16);  // nothing to show: do not spin
#endif
    unscaledDelta = MeasureDelta();
    return !quit;
}

void WindowFrontend::Draw(platform::World& world) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    platform::RenderContext context = platform::RenderContext::For(renderer_, w, h, sprites_.get());
    drawer_->Render(world, context);
#ifndef __EMSCRIPTEN__
    if (!vsync_) WaitSeconds(pacer_.WaitBeforePresent(Seconds()));
#endif
    SDL_RenderPresent(renderer_);
}

void WindowFrontend::ToggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

platform::Vector2 WindowFrontend::WindowToReference(float x, float y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return platform::Letterbox::Fit(static_cast<float>(w), static_cast<float>(h)).ToReference({x, y});
}

void WindowFrontend::Handle(const SDL_Event& event, platform::World& world, bool& quit) {
    switch (event.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event, world);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as mouse events; the finger events stand for them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            pointer_ =
                WindowToReference(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            SetSource(&Finger::mouse, event.type == SDL_MOUSEBUTTONDOWN, pointer_, world);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            pointer_ =
                WindowToReference(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            world.input().Move(pointer_);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            HandleTouch(event, world);
            break;
        case SDL_WINDOWEVENT:
            HandleWindow(event, world);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            world.input().LoseFocus();
            suspendRequested = true;
            break;
        case SDL_APP_TERMINATING:
            suspendRequested = true;
            break;
        default:
            break;
    }
}

void WindowFrontend::HandleKey(const SDL_Event& event, platform::World& world) {
    if (event.key.repeat) return;
    const bool down = event.type == SDL_KEYDOWN;
    switch (event.key.keysym.sym) {
        case SDLK_ESCAPE:
            if (down) world.input().PressKey(platform::Key::Back);  // quits unless the game takes it
            break;
        case SDLK_p:
            if (down) world.input().PressKey(platform::Key::Pause);
            break;
        case SDLK_F11:
            if (down) ToggleFullscreen();
            break;
        case SDLK_SPACE:
            // A tap on the play field, never a click on whatever the mouse happens to rest on.
            SetSource(&Finger::key, down, platform::InputState::kFieldCentre, world);
            break;
        default:
            break;
    }
}

void WindowFrontend::HandleTouch(const SDL_Event& event, platform::World& world) {
    const auto id = static_cast<int64_t>(event.tfinger.fingerId);
    // Only the first finger down is the finger; others are ignored until it lifts.
    if (event.type == SDL_FINGERDOWN && finger_.touch) return;
    if (event.type != SDL_FINGERDOWN && (!finger_.touch || id != finger_.touchId)) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    pointer_ =
        WindowToReference(event.tfinger.x * static_cast<float>(w), event.tfinger.y * static_cast<float>(h));
    if (event.type == SDL_FINGERMOTION) return world.input().Move(pointer_);
    finger_.touchId = id;
    SetSource(&Finger::touch, event.type == SDL_FINGERDOWN, pointer_, world);
}

void WindowFrontend::HandleWindow(const SDL_Event& event, platform::World& world) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            hadFocus_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A window that never had the focus (just opened, no window manager) has not lost the player.
            if (hadFocus_) world.input().LoseFocus();
            suspendRequested = true;
            // The button may come up where we cannot see it: never leave the finger stuck down.
            if (finger_.down()) world.input().Release(pointer_);
            finger_ = Finger{};
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            KeepMinimumSize();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            world.input().LoseFocus();
            minimized_ = true;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            if (hadFocus_) world.input().LoseFocus();
            minimized_ = true;
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            FollowDisplay();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            minimized_ = false;
            break;
        default:
            break;
    }
}

// Not every window manager honours the hint (and without one nothing does): a window made smaller than
// the minimum is put back to it.
void WindowFrontend::KeepMinimumSize() {
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w < kMinimumWidth || h < kMinimumHeight)
        SDL_SetWindowSize(window_, std::max(w, kMinimumWidth), std::max(h, kMinimumHeight));
}

void WindowFrontend::SetSource(bool Finger::*source, bool down, platform::Vector2 at,
                               platform::World& world) {
    const bool was = finger_.down();
    finger_.*source = down;
    const bool key = source == &Finger::key;
    if (!was && finger_.down())
        key ? world.input().PressOnField() : world.input().Press(at);
    else if (was && !finger_.down())
        world.input().Release(key ? world.input().position : at);
    else if (!key)
        world.input().Move(at);
}

double WindowFrontend::MeasureDelta() {
    const uint64_t now = SDL_GetPerformanceCounter();
    const double delta = lastCounter_ ? static_cast<double>(now - lastCounter_) /
                                            static_cast<double>(SDL_GetPerformanceFrequency())
                                      : kFallbackFrame;
    lastCounter_ = now;
    return std::max(0.0, delta);
}

int WindowFrontend::RefreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
}

void WindowFrontend::NoteVsync() {
    SDL_RendererInfo info;
    vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
}

void WindowFrontend::FollowDisplay() {
    // Moved to a display of another refresh rate: vsync on a 60 Hz one, the pacer on any other.
    SDL_RenderSetVSync(renderer_, FramePacer::VsyncKeepsPace(RefreshRate()) ? 1 : 0);
    NoteVsync();
}

double WindowFrontend::Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void WindowFrontend::WaitSeconds(double seconds) {
    // Sleep for the whole milliseconds but the last, then watch the clock: a sleep can overshoot by a
    // millisecond, which at 60 frames a second would be felt as a stutter.
    const double until = Seconds() + seconds;
    if (seconds > 0.002) SDL_Delay(static_cast<Uint32>((seconds - 0.001) * 1000));
    while (Seconds() < until) {
    }
}

}  // namespace app
