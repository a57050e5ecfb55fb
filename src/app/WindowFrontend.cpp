#include "app/WindowFrontend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

// Half the reference canvas: the smallest window in which the labels can still be read.
constexpr int kMinimumWidth = 270, kMinimumHeight = 480;
constexpr double kFallbackFrame = 1.0 / 60.0;

// The display's pixels per reference pixel where the system leaves scaling to the program (X11 and
// Windows count window sizes in pixels): its dots per inch over 96, in quarter steps. Elsewhere the
// system scales windows itself and the drawing still gets every pixel (high-DPI drawable).
float DisplayScale(int display) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    float dpi = 0;
    if ((name != "x11" && name != "windows") || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0)
        return 1;
    return std::clamp(std::round(dpi / 96.0f * 4) / 4, 1.0f, 4.0f);
}

std::vector<DisplayArea> Displays() {
    std::vector<DisplayArea> out;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
            out.push_back({r.x, r.y, r.w, r.h, DisplayScale(i)});
    }
    return out;
}

// Why no window can be seen: no display named, or the one named cannot be reached.
NoDisplay NoDisplayHere(const std::string& detail) {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wayland || !*wayland))
        return NoDisplay(
            "no display to show the window on: DISPLAY and WAYLAND_DISPLAY are not set "
            "(--headless plays without one)");
    return NoDisplay(std::string("cannot reach the display ") + (x && *x ? x : wayland) +
                     (detail.empty() ? "" : ": " + detail) + " (--headless plays without one)");
}

// On a Linux desktop a window needs an X server or a Wayland compositor, named in the environment; SDL's
// own attempts without one only print the libraries' complaints. A driver asked for by name is tried.
bool NoDisplayNamed() {
#if defined(__linux__) && !defined(__ANDROID__)
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !(asked && *asked);
#else
    return false;
#endif
}

// SDL falls back to a driver that shows nothing (no X server, no Wayland compositor) rather than fail; a
// player asking for one by name (SDL_VIDEODRIVER) means it.
bool ShowsNothing() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // or the environment's SDL_VIDEODRIVER
    return (name == "offscreen" || name == "dummy" || name == "evdev") && !(asked && name == asked);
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

// SDL's X11 video start opens an input method, and Xlib's own parses the locale's whole compose table for
// it (some 10 ms of every start). The game takes no typed text, only keys, and keys come through without
// it; a table the player names stands.
void SkipComposeTable() {
#ifdef __unix__
    ::setenv("XCOMPOSEFILE", "/dev/null", 0);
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

WindowFrontend::WindowFrontend(Settings settings) : placeFile_(std::move(settings.placeFile)) {
    // SDL starts one subsystem at a time, and the sound device may still be opening.
    platform::AudioSystem::WaitForDevice();
#ifdef SDL_HINT_WINDOWS_DPI_AWARENESS
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");  // crisp on scaled displays
#endif
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the first tap on the window already counts
    PreferSoftwareWithoutGpu();
    NameForDesktop();
    SkipComposeTable();
    if (NoDisplayNamed()) throw NoDisplayHere("");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw NoDisplayHere(SDL_GetError());
    if (ShowsNothing()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw NoDisplayHere("");
    }
    OpenWindow(settings);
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
    watch_.Restart(vsync_ ? RefreshRate() : 0);
    sprites_ = std::make_unique<platform::SpriteCache>();
    drawer_ = std::make_unique<platform::Renderer>();
    controllers_ = std::make_unique<Controllers>();
    if (const char* log = std::getenv("MUMBO_FRAME_LOG"); log && *log) frameLog_ = std::fopen(log, "w");
    if (frameLog_) std::setvbuf(frameLog_, nullptr, _IOLBF, 0);  // each frame as it is shown
}

void WindowFrontend::OpenWindow(const Settings& settings) {
    std::optional<WindowPlace> kept;
    if (!placeFile_.empty()) kept = WindowPlace::Load(placeFile_);
    place_ = WindowPlace::Fit(kept, Displays(), kMinimumWidth, kMinimumHeight);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen || place_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int x = place_.centred ? SDL_WINDOWPOS_CENTERED : place_.x;
    const int y = place_.centred ? SDL_WINDOWPOS_CENTERED : place_.y;
    window_ = SDL_CreateWindow("Mumbo", x, y, place_.w, place_.h, flags);
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw Failure("cannot open the window");
    }
}

WindowFrontend::~WindowFrontend() {
    if (!placeFile_.empty()) {
        place_.fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        place_.Save(placeFile_);
    }
    if (frameLog_) std::fclose(frameLog_);
    controllers_.reset();
    sprites_->Release(renderer_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool WindowFrontend::BeginFrame(platform::World& world, double& unscaledDelta) {
    bool quit = false;
    Rest(world, quit);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        Handle(event, world, quit);
        drawPending_ = true;
    }
    if (StopRequested()) quit = true;  // a closed terminal or a logout as much as a closed window
    world.input().away = Away();
    unscaledDelta = MeasureDelta();
    return !quit;
}

// Away and allowed to rest (once the music has faded): wait for the next event, a few times a second at
// most, instead of running and drawing frames at 60 a second.
void WindowFrontend::Rest(platform::World& world, bool& quit) {
#ifdef __EMSCRIPTEN__  // a hidden page gets no frames at all; a visible one must never block
    (void)world, (void)quit;
    return;
#endif
    const bool away = Away();
    if (away && !wasAway_) awaySince_ = Seconds();
    wasAway_ = away;
    const bool rest = away && Seconds() - awaySince_ >= kRestAfter && (!mayRest || mayRest());
    if (rest && !resting_ && watch_.verdict() == PresentWatch::Verdict::Watching)
        watch_.Restart(RefreshRate());  // the intervals of a rest say nothing of vsync
    resting_ = rest;
    if (!rest) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kRestWait)) {
        Handle(event, world, quit);
        drawPending_ = true;
    }
}

void WindowFrontend::Draw(platform::World& world) {
    // Minimised or hidden there is nothing to show; resting, the picture changes only with an event.
    const bool show = !minimized_ && !hidden_ && (!resting_ || drawPending_);
    if (!show) {
#ifndef __EMSCRIPTEN__
        if (!resting_) WaitSeconds(pacer_.WaitBeforePresent(Seconds()));  // still 60 frames a second
#endif
        return;
    }
    drawPending_ = false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    platform::RenderContext context = platform::RenderContext::For(renderer_, w, h, sprites_.get());
    const double start = Seconds();
    drawer_->Render(world, context);
    drawSeconds_ = Seconds() - start;
    Present();
}

void WindowFrontend::Present() {
#ifndef __EMSCRIPTEN__  // in a page the browser paces the frames
    const bool paced = !vsync_ || watch_.verdict() == PresentWatch::Verdict::VsyncDoesNotWait;
    if (paced && !resting_) WaitSeconds(pacer_.WaitBeforePresent(Seconds()));
#endif
    const double start = Seconds();
    SDL_RenderPresent(renderer_);
    const double now = Seconds();
    if (frameLog_)
        std::fprintf(frameLog_, "%.6f %.3f %.3f%s\n", now, drawSeconds_ * 1000, (now - start) * 1000,
                     resting_ ? " rest" : "");
    if (resting_ || !vsync_) return;
    if (watch_.Presented(now) == PresentWatch::Verdict::VsyncDoesNotWait) {
        // It says vsync and does not wait: the pacer keeps the beat, and vsync must not add its own.
        SDL_RenderSetVSync(renderer_, 0);
        vsync_ = false;
    }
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
            HandleController(event, world);
            break;
    }
}

void WindowFrontend::HandleController(const SDL_Event& event, platform::World& world) {
    const auto action = controllers_->Handle(event);
    if (!action) return;
    using Kind = Controllers::Action::Kind;
    switch (action->kind) {
        case Kind::Key:
            world.input().PressKey(action->key);
            break;
        case Kind::FingerDown:
        case Kind::FingerUp:
            FieldOrFocus(&Finger::pad, action->kind == Kind::FingerDown, world);
            break;
        case Kind::Lost:
            // The player's hands went with it: a run pauses, as when the window loses the focus.
            world.input().LoseFocus();
            if (finger_.pad) SetSource(&Finger::pad, false, platform::InputState::kFieldCentre, world);
            padClicked_ = false;
            break;
    }
}

void WindowFrontend::FieldOrFocus(bool Finger::*source, bool down, platform::World& world) {
    bool& clicked = source == &Finger::key ? keyClicked_ : padClicked_;
    platform::InputState& in = world.input();
    const bool inPlay = in.fieldInPlay && !in.interfaceOnly;  // a pause panel over the run is not play
    if (down && !(finger_.*source) && in.focusShown && !inPlay) {
        in.PressKey(platform::Key::Activate);
        clicked = true;
        return;
    }
    if (!down && clicked) {
        clicked = false;
        return;
    }
    // A tap on the play field, never a click on whatever the mouse happens to rest on.
    SetSource(source, down, platform::InputState::kFieldCentre, world);
}

void WindowFrontend::HandleKey(const SDL_Event& event, platform::World& world) {
    using platform::Key;
    const bool down = event.type == SDL_KEYDOWN;
    const SDL_Keycode sym = event.key.keysym.sym;
    // Held arrows and Tab walk on through the buttons; every other key counts once.
    const bool walks =
        sym == SDLK_UP || sym == SDLK_DOWN || sym == SDLK_LEFT || sym == SDLK_RIGHT || sym == SDLK_TAB;
    if (event.key.repeat && !walks) return;
    if (sym == SDLK_SPACE) return FieldOrFocus(&Finger::key, down, world);
    if (!down) return;
    platform::InputState& in = world.input();
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            in.PressKey(Key::Back);  // quits unless the game takes it
            break;
        case SDLK_p:
        case SDLK_PAUSE:
            in.PressKey(Key::Pause);
            break;
        case SDLK_F11:
            ToggleFullscreen();
            break;
        case SDLK_UP:
            in.PressKey(Key::Up);
            break;
        case SDLK_DOWN:
            in.PressKey(Key::Down);
            break;
        case SDLK_LEFT:
            in.PressKey(Key::Left);
            break;
        case SDLK_RIGHT:
            in.PressKey(Key::Right);
            break;
        case SDLK_TAB:
            in.PressKey(event.key.keysym.mod & KMOD_SHIFT ? Key::Previous : Key::Next);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            in.PressKey(Key::Activate);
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
            hadFocus_ = focused_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A window that never had the focus (just opened, no window manager) has not lost the player.
            if (hadFocus_) world.input().LoseFocus();
            focused_ = false;
            suspendRequested = true;
            // The button may come up where we cannot see it: never leave the finger stuck down.
            if (finger_.down()) world.input().Release(pointer_);
            finger_ = Finger{};
            keyClicked_ = padClicked_ = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            KeepMinimumSize();
            NotePlace();
            break;
        case SDL_WINDOWEVENT_MOVED:
            NotePlace();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            world.input().LoseFocus();
            minimized_ = true;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            if (hadFocus_) world.input().LoseFocus();
            hidden_ = true;
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            FollowDisplay();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            minimized_ = hidden_ = false;
            break;
        default:
            break;
    }
}

// The place to come back to is the window as the player placed it, not full screen or maximised.
void WindowFrontend::NotePlace() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags &
        (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))
        return;
    SDL_GetWindowSize(window_, &place_.w, &place_.h);
    SDL_GetWindowPosition(window_, &place_.x, &place_.y);
    place_.centred = false;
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
    const bool key = source == &Finger::key || source == &Finger::pad;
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
    // Either way the presents are watched again: the new display's vsync may not wait either.
    SDL_RenderSetVSync(renderer_, FramePacer::VsyncKeepsPace(RefreshRate()) ? 1 : 0);
    NoteVsync();
    watch_.Restart(vsync_ ? RefreshRate() : 0);
}

double WindowFrontend::Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void WindowFrontend::WaitSeconds(double seconds) {
    // Sleep to within a fraction of a millisecond (a sleep of the system's timers overshoots by a tenth or
    // so), then watch the clock for the rest: a millisecond late at 60 frames a second would be felt as a
    // stutter, and watching the clock for longer costs a core's worth of nothing.
    constexpr double kWatched = 0.0004;
    const double until = Seconds() + seconds;
    if (seconds > kWatched) std::this_thread::sleep_for(std::chrono::duration<double>(seconds - kWatched));
    while (Seconds() < until) {
    }
}

}  // namespace app
