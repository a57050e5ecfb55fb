#pragma once
// Text pixels: the font found through fontconfig, opened once per size, and rendered lines kept in a small
// cache so that a label that does not change costs nothing to draw again. Works without a video device
// (headless runs, tests), since neither fontconfig nor SDL2_ttf needs one.
//
// A machine without the font prints one line on stderr and draws no text; nothing else changes.
#include <string>

#include "platform/core/Math.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform {

enum class HorizontalAlign { Left, Center, Right };

/// Everything that decides the pixels of a rendered text.
struct TextStyle {
    int pixelSize = 32;
    bool bold = false;
    /// Width of the outline around each glyph, in target pixels; 0 for none.
    int outlinePixels = 0;
    /// Glyph colour. Without an outline the pixels are white and the colour is applied when drawing, so a
    /// change of colour (or a fade) reuses them; with one, both colours are part of the pixels.
    Color color;
    Color outlineColor{0, 0, 0, 1};
    /// Lines longer than this many target pixels break between words; 0 breaks only at '\n'.
    int wrapWidth = 0;
    HorizontalAlign align = HorizontalAlign::Center;
};

/// A texture to draw a text with. For a renderer that belongs to a window it is the cache's own; for any
/// other (screenshots, benchmarks, tests) it is made for this draw and destroyed with this handle, since
/// such renderers come and go and the cache cannot tell when.
class TextTexture {
  public:
    /// No texture.
    TextTexture() = default;
    /// Holds `texture` of this size in pixels; an owned one is destroyed with the handle.
    TextTexture(SDL_Texture* texture, int width, int height, bool owned)
        : texture_(texture), width_(width), height_(height), owned_(owned) {}
    ~TextTexture();
    /// Takes the texture over; `o` holds none.
    TextTexture(TextTexture&& o) noexcept { *this = std::move(o); }
    TextTexture& operator=(TextTexture&& o) noexcept;
    TextTexture(const TextTexture&) = delete;
    TextTexture& operator=(const TextTexture&) = delete;

    /// The texture, or nullptr.
    SDL_Texture* get() const { return texture_; }
    /// Its width in pixels.
    int width() const { return width_; }
    /// Its height in pixels.
    int height() const { return height_; }
    /// Whether it holds a texture.
    explicit operator bool() const { return texture_ != nullptr; }

  private:
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    bool owned_ = false;
};

class Font {
  public:
    static constexpr const char* kFamily = "DejaVu Sans";

    /// Uses these files instead of asking fontconfig (an empty text means "ask fontconfig"). Closes every
    /// open font and empties the cache. For tests, and for a game that ships its own font.
    static void UseFiles(const std::string& regular, const std::string& bold);
    /// Whether text can be drawn at all (the font was found and opens).
    static bool Available(bool bold = false);
    /// Opens the text library, the font finder and both weights' files on a thread of its own, so that the
    /// first text drawn does not wait for them. Every other call waits until that work is done. For a
    /// window, whose first frame draws text, started while the scene is built.
    static void Prepare();

    /// The rendered text, from the cache; nullptr for an empty text or when there is no font. The surface
    /// stays valid until the next call into Font.
    static SDL_Surface* Render(const std::string& text, const TextStyle& style);
    /// A texture of the rendered text for `renderer`; empty for an empty text or when there is no font.
    static TextTexture Texture(SDL_Renderer* renderer, const std::string& text, const TextStyle& style);
    /// Size in target pixels the rendered text would take; (0, 0) when there is no font.
    static Vector2 Measure(const std::string& text, const TextStyle& style);

    /// Rendered texts kept, and how many were rendered so far (a cache hit renders none).
    static size_t cachedCount();
    /// How many texts have been rendered since start (a cache hit renders none).
    static long long renderedCount();
    /// Closes the fonts and frees the cache. Textures already handed out for windowed renderers go too.
    static void Shutdown();
};

}  // namespace platform
