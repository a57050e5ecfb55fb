/*
 * Loads an image once, converts it to four bytes per pixel and answers colour lookups from that
 * copy. A failed load leaves the surface null, so check loaded() before asking for a size or a
 * pixel.
 */
#pragma once
// A screenshot read back from its PNG, pixel by pixel, as a player would see it.
#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "platform/core/Math.h"

namespace platform::tests {

class Picture {
  public:
    explicit Picture(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() { SDL_FreeSurface(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool loaded() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    SDL_Color At(int x, int y) const {
        // Rows are stepped by pitch, not width * 4, because SDL may pad them. RGBA32 fixes the
        // byte order, so p[0] is red on any machine.
        const Uint8* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return SDL_Color{p[0], p[1], p[2], p[3]};
    }
    // Fractions are cut toward zero: (10.9, 3.2) reads pixel (10, 3).
    SDL_Color At(Vector2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }

  private:
    SDL_Surface* surface_ = nullptr;
};

}  // namespace platform::tests
