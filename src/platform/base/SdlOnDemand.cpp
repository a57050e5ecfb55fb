// SDL is opened on first use, not linked: the system's SDL brings some fifty libraries of its own (X11,
// Wayland, sound servers), and loading and relocating them cost every start about ten milliseconds,
// though a headless run never opens a window, a sound device or a renderer.
//
// The game calls SDL as usual; these functions stand in for the ones it calls, and each one looks up
// the library's own on its first call. A call to an SDL function that is missing here fails to link
// ("undefined reference to SDL_..."): add it below, with the signature of SDL's header.
#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/base/SharedLibrary.h"

namespace platform {
namespace {

// The library's function `name`; throws SharedLibraryError when SDL cannot be loaded or lacks it.
void* SdlFunction(const char* name) {
    static std::mutex opening;  // the first calls may come from two threads
    // Constructing this opens nothing; the library is loaded inside `Function`, on the first
    // lookup. Nothing closes it, so the pointers the wrappers keep stay valid until the process
    // ends.
    static SharedLibrary sdl("libSDL2-2.0.so.0");
    // `Symbol` tests and sets its handle without a lock of its own, so the whole lookup runs under
    // this one. A wrapper that has already kept its pointer does not come here again.
    const std::lock_guard lock(opening);
    // With `void` as the type this is a plain `void*`, which `MUMBO_SDL` casts to the real
    // function's type. If it throws, the wrapper's static stays uninitialised and the next call
    // looks the name up again.
    return sdl.Function<void>(name);
}

}  // namespace
}  // namespace platform

// The real function, looked up once.
#define MUMBO_SDL(name)                                                                             \
    ([] {                                                                                           \
        static const auto real = reinterpret_cast<decltype(&::name)>(platform::SdlFunction(#name)); \
        return real;                                                                                \
    }())

extern "C" {

// The macro turns the name into the text "SDL_BuildAudioCVT", finds that symbol in the library and
// keeps the pointer in a static, so a second call goes straight on. Calling the function by its
// plain name in here would enter this wrapper again without end.
int SDL_BuildAudioCVT(SDL_AudioCVT* cvt, SDL_AudioFormat src_format, Uint8 src_channels, int src_rate,
                      SDL_AudioFormat dst_format, Uint8 dst_channels, int dst_rate) {
    return MUMBO_SDL(SDL_BuildAudioCVT)(cvt, src_format, src_channels, src_rate, dst_format, dst_channels,
                                        dst_rate);
}
// Converts in place in `cvt->buf`, which the caller provides with room for `len * len_mult` bytes:
// 1000 bytes of sound with a multiplier of 4 need 4000.
int SDL_ConvertAudio(SDL_AudioCVT* cvt) {
    return MUMBO_SDL(SDL_ConvertAudio)(cvt);
}
SDL_Surface* SDL_CreateRGBSurfaceWithFormat(Uint32 flags, int width, int height, int depth, Uint32 format) {
    return MUMBO_SDL(SDL_CreateRGBSurfaceWithFormat)(flags, width, height, depth, format);
}
// The surface uses the caller's `pixels` without copying them: they must outlive it, and
// SDL_FreeSurface leaves them to the caller.
SDL_Surface* SDL_CreateRGBSurfaceWithFormatFrom(void* pixels, int width, int height, int depth, int pitch,
                                                Uint32 format) {
    return MUMBO_SDL(SDL_CreateRGBSurfaceWithFormatFrom)(pixels, width, height, depth, pitch, format);
}
SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
    return MUMBO_SDL(SDL_CreateRenderer)(window, index, flags);
}
SDL_Renderer* SDL_CreateSoftwareRenderer(SDL_Surface* surface) {
    return MUMBO_SDL(SDL_CreateSoftwareRenderer)(surface);
}
SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
    return MUMBO_SDL(SDL_CreateTexture)(renderer, format, access, w, h);
}
// The texture gets its own copy of the pixels; the surface stays the caller's and still has to be
// freed.
SDL_Texture* SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    return MUMBO_SDL(SDL_CreateTextureFromSurface)(renderer, surface);
}
SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    return MUMBO_SDL(SDL_CreateWindow)(title, x, y, w, h, flags);
}
void SDL_Delay(Uint32 ms) {
    MUMBO_SDL(SDL_Delay)(ms);
}
// Takes the renderer's textures with it, so a texture is destroyed before its renderer or not at
// all.
void SDL_DestroyRenderer(SDL_Renderer* renderer) {
    MUMBO_SDL(SDL_DestroyRenderer)(renderer);
}
void SDL_DestroyTexture(SDL_Texture* texture) {
    MUMBO_SDL(SDL_DestroyTexture)(texture);
}
void SDL_DestroyWindow(SDL_Window* window) {
    MUMBO_SDL(SDL_DestroyWindow)(window);
}
int SDL_FillRect(SDL_Surface* dst, const SDL_Rect* rect, Uint32 color) {
    return MUMBO_SDL(SDL_FillRect)(dst, rect, color);
}
void SDL_FreeSurface(SDL_Surface* surface) {
    MUMBO_SDL(SDL_FreeSurface)(surface);
}
// SDL allocates the string and the caller owns it: it goes back through SDL_free. Null on failure.
char* SDL_GetBasePath() {
    return MUMBO_SDL(SDL_GetBasePath)();
}
int SDL_GetCurrentDisplayMode(int displayIndex, SDL_DisplayMode* mode) {
    return MUMBO_SDL(SDL_GetCurrentDisplayMode)(displayIndex, mode);
}
int SDL_GetDisplayUsableBounds(int displayIndex, SDL_Rect* rect) {
    return MUMBO_SDL(SDL_GetDisplayUsableBounds)(displayIndex, rect);
}
// Even asking for the error loads SDL if nothing has before. When the library cannot be loaded
// this throws as well, so the reason for that failure is in the exception and not here.
const char* SDL_GetError() {
    return MUMBO_SDL(SDL_GetError)();
}
const char* SDL_GetHint(const char* name) {
    return MUMBO_SDL(SDL_GetHint)(name);
}
// A count means something only as a difference divided by SDL_GetPerformanceFrequency: 5,000,000
// ticks at 1,000,000,000 a second are 5 milliseconds.
Uint64 SDL_GetPerformanceCounter() {
    return MUMBO_SDL(SDL_GetPerformanceCounter)();
}
Uint64 SDL_GetPerformanceFrequency() {
    return MUMBO_SDL(SDL_GetPerformanceFrequency)();
}
char* SDL_GetPrefPath(const char* org, const char* app) {
    return MUMBO_SDL(SDL_GetPrefPath)(org, app);
}
SDL_Renderer* SDL_GetRenderer(SDL_Window* window) {
    return MUMBO_SDL(SDL_GetRenderer)(window);
}
int SDL_GetRendererInfo(SDL_Renderer* renderer, SDL_RendererInfo* info) {
    return MUMBO_SDL(SDL_GetRendererInfo)(renderer, info);
}
// Counts output pixels, which on a high-DPI window can be more than the size SDL_GetWindowSize
// gives.
int SDL_GetRendererOutputSize(SDL_Renderer* renderer, int* w, int* h) {
    return MUMBO_SDL(SDL_GetRendererOutputSize)(renderer, w, h);
}
int SDL_GetWindowDisplayIndex(SDL_Window* window) {
    return MUMBO_SDL(SDL_GetWindowDisplayIndex)(window);
}
Uint32 SDL_GetWindowFlags(SDL_Window* window) {
    return MUMBO_SDL(SDL_GetWindowFlags)(window);
}
SDL_Window* SDL_GetWindowFromID(Uint32 id) {
    return MUMBO_SDL(SDL_GetWindowFromID)(id);
}
Uint32 SDL_GetWindowID(SDL_Window* window) {
    return MUMBO_SDL(SDL_GetWindowID)(window);
}
void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
    MUMBO_SDL(SDL_GetWindowSize)(window, w, h);
}
// SDL counts the starts of each subsystem, so every successful call wants its own
// SDL_QuitSubSystem.
int SDL_InitSubSystem(Uint32 flags) {
    return MUMBO_SDL(SDL_InitSubSystem)(flags);
}
int SDL_PollEvent(SDL_Event* event) {
    return MUMBO_SDL(SDL_PollEvent)(event);
}
int SDL_QueryTexture(SDL_Texture* texture, Uint32* format, int* access, int* w, int* h) {
    return MUMBO_SDL(SDL_QueryTexture)(texture, format, access, w, h);
}
// Ends subsystems only: the library stays loaded, and the pointers kept by the wrappers still
// serve a later SDL_InitSubSystem.
void SDL_QuitSubSystem(Uint32 flags) {
    MUMBO_SDL(SDL_QuitSubSystem)(flags);
}
// The memory is read where it lies, so it must stay valid until the stream is closed.
SDL_RWops* SDL_RWFromConstMem(const void* mem, int size) {
    return MUMBO_SDL(SDL_RWFromConstMem)(mem, size);
}
int SDL_RenderClear(SDL_Renderer* renderer) {
    return MUMBO_SDL(SDL_RenderClear)(renderer);
}
// A null `srcrect` takes the whole texture and a null `dstrect` fills the whole target.
int SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* srcrect,
                    const SDL_FRect* dstrect) {
    return MUMBO_SDL(SDL_RenderCopyF)(renderer, texture, srcrect, dstrect);
}
int SDL_RenderFillRectF(SDL_Renderer* renderer, const SDL_FRect* rect) {
    return MUMBO_SDL(SDL_RenderFillRectF)(renderer, rect);
}
int SDL_RenderFlush(SDL_Renderer* renderer) {
    return MUMBO_SDL(SDL_RenderFlush)(renderer);
}
// An installed SDL that lacks this function throws SharedLibraryError at the first call, not at
// the program's start. With null `indices` the vertices are taken in order, three to a triangle.
int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                       int num_vertices, const int* indices, int num_indices) {
    return MUMBO_SDL(SDL_RenderGeometry)(renderer, texture, vertices, num_vertices, indices, num_indices);
}
SDL_Window* SDL_RenderGetWindow(SDL_Renderer* renderer) {
    return MUMBO_SDL(SDL_RenderGetWindow)(renderer);
}
void SDL_RenderPresent(SDL_Renderer* renderer) {
    MUMBO_SDL(SDL_RenderPresent)(renderer);
}
// A null `rect` turns clipping off.
int SDL_RenderSetClipRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    return MUMBO_SDL(SDL_RenderSetClipRect)(renderer, rect);
}
int SDL_RenderSetVSync(SDL_Renderer* renderer, int vsync) {
    return MUMBO_SDL(SDL_RenderSetVSync)(renderer, vsync);
}
// Setting a hint counts as a first use and loads the library, even before any subsystem is
// started.
SDL_bool SDL_SetHint(const char* name, const char* value) {
    return MUMBO_SDL(SDL_SetHint)(name, value);
}
int SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode blendMode) {
    return MUMBO_SDL(SDL_SetRenderDrawBlendMode)(renderer, blendMode);
}
int SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    return MUMBO_SDL(SDL_SetRenderDrawColor)(renderer, r, g, b, a);
}
int SDL_SetSurfaceBlendMode(SDL_Surface* surface, SDL_BlendMode blendMode) {
    return MUMBO_SDL(SDL_SetSurfaceBlendMode)(surface, blendMode);
}
int SDL_SetTextureAlphaMod(SDL_Texture* texture, Uint8 alpha) {
    return MUMBO_SDL(SDL_SetTextureAlphaMod)(texture, alpha);
}
int SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode blendMode) {
    return MUMBO_SDL(SDL_SetTextureBlendMode)(texture, blendMode);
}
int SDL_SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
    return MUMBO_SDL(SDL_SetTextureColorMod)(texture, r, g, b);
}
int SDL_SetTextureScaleMode(SDL_Texture* texture, SDL_ScaleMode scaleMode) {
    return MUMBO_SDL(SDL_SetTextureScaleMode)(texture, scaleMode);
}
int SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
    return MUMBO_SDL(SDL_SetWindowFullscreen)(window, flags);
}
void SDL_SetWindowIcon(SDL_Window* window, SDL_Surface* icon) {
    MUMBO_SDL(SDL_SetWindowIcon)(window, icon);
}
void SDL_SetWindowMinimumSize(SDL_Window* window, int min_w, int min_h) {
    MUMBO_SDL(SDL_SetWindowMinimumSize)(window, min_w, min_h);
}
void SDL_SetWindowSize(SDL_Window* window, int w, int h) {
    MUMBO_SDL(SDL_SetWindowSize)(window, w, h);
}
// `pitch` is the bytes from one row of `pixels` to the next: 64 pixels of 4 bytes, tightly packed,
// give 256. A null `rect` replaces the whole texture.
int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    return MUMBO_SDL(SDL_UpdateTexture)(texture, rect, pixels, pitch);
}
// SDL's header defines SDL_BlitSurface as a macro for this name, so code that blits arrives here
// though it never writes SDL_UpperBlit.
int SDL_UpperBlit(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
    return MUMBO_SDL(SDL_UpperBlit)(src, srcrect, dst, dstrect);
}
// Memory that SDL allocated must return to the allocator of the same loaded library, so
// `std::free` is no substitute for this.
void SDL_free(void* mem) {
    MUMBO_SDL(SDL_free)(mem);
}

// Variadic: the text is formatted here and handed over whole.
int SDL_SetError(const char* fmt, ...) {
    // Room for 1023 characters and the closing zero; `vsnprintf` cuts a longer message there.
    char text[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    // A `va_list` cannot be passed on to a function that takes `...`, hence the finished text. It
    // goes in as an argument to "%s", not as the format, so a message such as "50% done" is not
    // read for placeholders a second time.
    return MUMBO_SDL(SDL_SetError)("%s", text);
}

// The desktop's window: its place, the displays, controllers, waiting for events, message boxes.
void SDL_GameControllerClose(SDL_GameController* controller) {
    MUMBO_SDL(SDL_GameControllerClose)(controller);
}
// Takes the instance id that stays with a connected device, not the device index
// SDL_GameControllerOpen takes. It finds only controllers already opened.
SDL_GameController* SDL_GameControllerFromInstanceID(SDL_JoystickID id) {
    return MUMBO_SDL(SDL_GameControllerFromInstanceID)(id);
}
// The index runs from 0 to SDL_NumJoysticks() - 1 and can shift as devices come and go, so it is
// no lasting name for a controller.
SDL_GameController* SDL_GameControllerOpen(int index) {
    return MUMBO_SDL(SDL_GameControllerOpen)(index);
}
const char* SDL_GetCurrentVideoDriver(void) {
    return MUMBO_SDL(SDL_GetCurrentVideoDriver)();
}
int SDL_GetDisplayDPI(int index, float* ddpi, float* hdpi, float* vdpi) {
    return MUMBO_SDL(SDL_GetDisplayDPI)(index, ddpi, hdpi, vdpi);
}
int SDL_GetNumVideoDisplays(void) {
    return MUMBO_SDL(SDL_GetNumVideoDisplays)();
}
void SDL_GetWindowPosition(SDL_Window* window, int* x, int* y) {
    MUMBO_SDL(SDL_GetWindowPosition)(window, x, y);
}
// Turns a passing device index into the lasting instance id without opening the device.
SDL_JoystickID SDL_JoystickGetDeviceInstanceID(int index) {
    return MUMBO_SDL(SDL_JoystickGetDeviceInstanceID)(index);
}
// Counts every joystick, including those SDL_IsGameController turns down.
int SDL_NumJoysticks(void) {
    return MUMBO_SDL(SDL_NumJoysticks)();
}
SDL_bool SDL_IsGameController(int index) {
    return MUMBO_SDL(SDL_IsGameController)(index);
}
// SDL copies the event into its queue, so the caller's may be a local variable.
int SDL_PushEvent(SDL_Event* event) {
    return MUMBO_SDL(SDL_PushEvent)(event);
}
void SDL_SetWindowPosition(SDL_Window* window, int x, int y) {
    MUMBO_SDL(SDL_SetWindowPosition)(window, x, y);
}
// A null `window` shows the box without a parent.
int SDL_ShowSimpleMessageBox(Uint32 flags, const char* title, const char* message, SDL_Window* window) {
    return MUMBO_SDL(SDL_ShowSimpleMessageBox)(flags, title, message, window);
}
// `timeout` is in milliseconds; 0 comes back when it runs out with no event.
int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
    return MUMBO_SDL(SDL_WaitEventTimeout)(event, timeout);
}

}  // extern "C"
