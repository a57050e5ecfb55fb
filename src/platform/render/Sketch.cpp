/*
 * Draws flat shapes and text into a surface in memory and writes it out as a PNG. The constructor
 * makes the surface and a software renderer bound to it; the drawing methods go through that
 * renderer, and SavePng flushes it before the surface is read. Lines and discs are built from
 * untextured triangles, while rectangles and text use SDL's own fill and copy. A shape with
 * coordinates too far out is skipped without an error, and the rest of the picture is unaffected.
 */
#include "platform/render/Sketch.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/render/PngFile.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265f;

SDL_Color ColorOf(Color c) {
    auto byte = [](float v) { return static_cast<Uint8>(std::lround(math::Clamp01(v) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

SDL_Vertex Vertex(Vector2 p, SDL_Color c) {
    return SDL_Vertex{{p.x, p.y}, c, {0, 0}};
}

}  // namespace

Sketch::Sketch(int width, int height, Color background) : width_(width), height_(height) {
    if (width < 1 || height < 1 || width > kMostPixels || height > kMostPixels)
        throw std::runtime_error("a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels is not between 1 and " + std::to_string(kMostPixels) + " a side");
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // Covers both failures, since renderer_ stays null when there was no surface. The destructor
    // does not run after a throwing constructor, so the surface has to be freed here; SDL accepts
    // null.
    if (!renderer_) {
        SDL_FreeSurface(surface_);
        throw std::runtime_error(std::string("cannot make a picture: ") + SDL_GetError());
    }
    // Set once for the fills, lines and discs, so that colours with alpha mix with what is already
    // drawn.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    Fill({0, 0, static_cast<float>(width), static_cast<float>(height)}, background);
}

Sketch::~Sketch() {
    // The renderer draws into the surface, so it has to go first.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

void Sketch::Fill(PixelRect area, Color color) {
    if (!IsDrawable(area)) return;
    const SDL_Color c = ColorOf(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect r{area.x, area.y, area.w, area.h};
    SDL_RenderFillRectF(renderer_, &r);
}

void Sketch::Line(Vector2 from, Vector2 to, Color color, float thickness) {
    const Vector2 along = to - from;
    const float length = along.Length();
    // A line of no length has no direction and would divide by zero below; the negated test
    // refuses NaN too.
    if (!(length > 0) || !IsDrawable(PixelRect{from.x, from.y, along.x, along.y})) return;
    // A thin quad across the line: its corners half the thickness to either side.
    const Vector2 side = Vector2{-along.y, along.x} * (thickness / 2 / length);
    const SDL_Color c = ColorOf(color);
    // From (0, 0) to (10, 0) at thickness 2, side is (0, 1) and the corners are (0, 1), (10, 1),
    // (10, -1) and (0, -1). The ends are cut flat at the two points.
    const SDL_Vertex quad[4] = {Vertex(from + side, c), Vertex(to + side, c), Vertex(to - side, c),
                                Vertex(from - side, c)};
    const int triangles[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, quad, 4, triangles, 6);
}

void Sketch::Disc(Vector2 centre, float radius, Color color) {
    if (!(radius > 0) || !IsDrawable(PixelRect{centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}))
        return;
    const SDL_Color c = ColorOf(color);
    // Larger discs get more segments to stay round: radius 3 takes the minimum of 12, radius 50
    // takes 100 with edges about 3 pixels long.
    const int segments = std::max(12, static_cast<int>(radius * 2));
    std::vector<SDL_Vertex> fan{Vertex(centre, c)};
    std::vector<int> triangles;
    // Runs one step past the last segment so that the first rim point is repeated and closes the
    // circle. The centre is vertex 0 and rim point i is vertex i + 1, so each triangle joins the
    // centre to the previous rim point and this one. Twelve segments give 14 vertices and 12
    // triangles.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        fan.push_back(Vertex(centre + Vector2{std::cos(a), std::sin(a)} * radius, c));
        if (i > 0) triangles.insert(triangles.end(), {0, i, i + 1});
    }
    SDL_RenderGeometry(renderer_, nullptr, fan.data(), static_cast<int>(fan.size()), triangles.data(),
                       static_cast<int>(triangles.size()));
}

void Sketch::Text(Vector2 at, const std::string& text, int pixelSize, Color color, HorizontalAlign align) {
    if (!IsDrawable(at.x) || !IsDrawable(at.y)) return;
    TextStyle style;
    style.pixelSize = pixelSize;
    style.color = color;
    style.align = align;
    const TextTexture texture = Font::Texture(renderer_, text, style);
    if (!texture) return;
    const SDL_Color c = ColorOf(color);
    SDL_SetTextureColorMod(texture.get(), c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture.get(), c.a);
    float x = at.x;
    // For a text 60 pixels wide at x 100, the copy starts at 70 when centred, at 40 when
    // right-aligned and at 100 otherwise.
    if (align == HorizontalAlign::Center) x -= static_cast<float>(texture.width()) / 2;
    if (align == HorizontalAlign::Right) x -= static_cast<float>(texture.width());
    const SDL_FRect dest{x, at.y, static_cast<float>(texture.width()), static_cast<float>(texture.height())};
    SDL_RenderCopyF(renderer_, texture.get(), nullptr, &dest);
}

bool Sketch::SavePng(const std::string& path) const {
    // Queued draw calls must reach the surface first, or the file could lack the latest shapes.
    SDL_RenderFlush(renderer_);
    if (WritePng(surface_, path)) return true;
    std::fprintf(stderr, "mumbo: cannot write the picture %s: %s\n", path.c_str(), SDL_GetError());
    return false;
}

}  // namespace platform
