#pragma once
// A picture drawn in memory through SDL's software renderer and saved as a PNG: rectangles, lines, discs
// and text in pixel coordinates (origin top left, y down). For the game's tools: the playability chart and
// the level preview. Needs no window.
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Font.h"
#include "platform/render/RenderContext.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace platform {

class Sketch {
  public:
    static constexpr int kMostPixels = 16384;  // along either side

    /// A picture of this size filled with `background`. Throws std::runtime_error when the size is not
    /// between 1 and kMostPixels or SDL cannot make the picture.
    Sketch(int width, int height, Color background);
    ~Sketch();
    Sketch(const Sketch&) = delete;
    Sketch& operator=(const Sketch&) = delete;

    /// Width in pixels.
    int width() const { return width_; }
    /// Height in pixels.
    int height() const { return height_; }

    /// Fills a rectangle of pixels with a colour.
    void Fill(PixelRect area, Color color);
    /// A straight line `thickness` pixels wide.
    void Line(Vector2 from, Vector2 to, Color color, float thickness = 1);
    /// A filled circle, `radius` pixels about `centre`.
    void Disc(Vector2 centre, float radius, Color color);
    /// One line of text in the game's font; `at` is its top edge at the left end, the middle or the right
    /// end as `align` says. Draws nothing when no font is found.
    void Text(Vector2 at, const std::string& text, int pixelSize, Color color,
              HorizontalAlign align = HorizontalAlign::Left);

    /// Writes the picture. On failure prints one line on stderr and returns false.
    bool SavePng(const std::string& path) const;

  private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace platform
