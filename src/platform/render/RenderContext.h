#pragma once
// Where a frame is drawn: the SDL renderer, its pixel size, and how the 540 x 960 reference canvas sits in
// it. The canvas is scaled to fit whole and centred; the long side of the target gets bars.
// Everything that draws (world, interface, the video stand-in) maps reference pixels through this.
#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace platform {

class Sprite;
class SpriteCache;

/// A rectangle in target pixels, origin top left, y down.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
};

/// How far from the target's corner a drawn point may lie, in pixels. The software renderer turns what it
/// is given into whole pixels and walks memory by them: a NaN, an infinity or a value far beyond the
/// target (a camera at y 1e30) would send it outside the picture's memory. Far past any target, but well
/// inside the whole-number range.
inline constexpr float kFarthestPixel = 1 << 24;

/// False for NaN, infinity and anything beyond kFarthestPixel.
inline bool IsDrawable(float pixel) {
    return std::fabs(pixel) <= kFarthestPixel;
}
inline bool IsDrawable(const PixelRect& r) {
    return IsDrawable(r.x) && IsDrawable(r.y) && IsDrawable(r.x + r.w) && IsDrawable(r.y + r.h);
}

/// The fit of the reference canvas into a target of any size.
struct Letterbox {
    float scale = 1;                 // target pixels per reference pixel
    float offsetX = 0, offsetY = 0;  // target pixels left of and above the canvas

    static constexpr float kReferenceWidth = 540;
    static constexpr float kReferenceHeight = 960;

    /// The largest centred fit of the canvas into a target of this size; a degenerate target gives scale 0.
    static Letterbox Fit(float targetWidth, float targetHeight) {
        Letterbox b;
        if (targetWidth <= 0 || targetHeight <= 0) return Letterbox{0, 0, 0};
        b.scale = std::min(targetWidth / kReferenceWidth, targetHeight / kReferenceHeight);
        b.offsetX = (targetWidth - kReferenceWidth * b.scale) / 2;
        b.offsetY = (targetHeight - kReferenceHeight * b.scale) / 2;
        return b;
    }
    /// Target pixels of a point in reference pixels.
    Vector2 ToTarget(Vector2 reference) const {
        return {offsetX + reference.x * scale, offsetY + reference.y * scale};
    }
    /// Reference pixels of a target point; points in the bars map outside 0..540 x 0..960.
    Vector2 ToReference(Vector2 target) const {
        if (scale <= 0) return {kReferenceWidth / 2, kReferenceHeight / 2};
        return {(target.x - offsetX) / scale, (target.y - offsetY) / scale};
    }
    /// The canvas itself, in target pixels.
    PixelRect Canvas() const { return {offsetX, offsetY, kReferenceWidth * scale, kReferenceHeight * scale}; }
};

struct RenderContext {
    SDL_Renderer* renderer = nullptr;
    int pixelWidth = 540, pixelHeight = 960;
    float canvasScale = 1;  // target pixels per reference pixel
    float canvasOffsetX = 0, canvasOffsetY = 0;
    SpriteCache* sprites = nullptr;

    /// A context for a target of this many pixels, with the canvas letterboxed into it.
    static RenderContext For(SDL_Renderer* renderer, int pixelWidth, int pixelHeight, SpriteCache* sprites) {
        const Letterbox b = Letterbox::Fit(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
        return {renderer, pixelWidth, pixelHeight, b.scale, b.offsetX, b.offsetY, sprites};
    }
    /// Where the canvas sits in the target.
    Letterbox letterbox() const { return {canvasScale, canvasOffsetX, canvasOffsetY}; }
    /// Reference pixels to target pixels.
    Vector2 ToPixels(Vector2 reference) const { return letterbox().ToTarget(reference); }
    /// A length in reference pixels, in target pixels.
    float ToPixels(float referenceLength) const { return referenceLength * canvasScale; }
    /// A rectangle in reference pixels, in target pixels.
    PixelRect ToPixels(PixelRect reference) const {
        const Vector2 p = ToPixels(Vector2{reference.x, reference.y});
        return {p.x, p.y, reference.w * canvasScale, reference.h * canvasScale};
    }
    /// Reference pixels of a target point.
    Vector2 ToReference(Vector2 pixels) const { return letterbox().ToReference(pixels); }

    /// Draws a sprite stretched over `dest` (target pixels), tinted, turned `angle` degrees
    /// counter-clockwise about the sprite's pivot. An invalid sprite draws nothing.
    void DrawSprite(const Sprite& sprite, PixelRect dest, Color tint, float angle = 0, bool flipX = false,
                    bool flipY = false) const;
    /// Draws a sprite with a 9-slice border over `dest`: the corners keep the size they have when the
    /// sprite is shown at its natural size on the canvas, the edges and the middle stretch. A sprite
    /// without a border is drawn as DrawSprite does.
    void DrawSpriteSliced(const Sprite& sprite, PixelRect dest, Color tint) const;
    /// Draws a whole texture over `dest` (target pixels), tinted, turned `angle` degrees counter-clockwise
    /// about the middle of `dest`.
    void DrawTexture(SDL_Texture* texture, PixelRect dest, Color tint, float angle = 0) const;
    /// Fills a rectangle (target pixels) with a colour, blended by its alpha.
    void FillRect(PixelRect dest, Color color) const;
    /// Triangles of textured (or, without a texture, coloured) corners in target pixels. Draws nothing
    /// when a corner is not drawable.
    void DrawGeometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                      int indexCount) const;

  private:
    void DrawTurned(SDL_Texture* texture, Vector2 pivot, PixelRect dest, Color tint, float angle, bool flipX,
                    bool flipY) const;
};

}  // namespace platform
