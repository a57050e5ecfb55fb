#include "platform/render/RenderContext.h"

#include <SDL.h>

#include <cmath>

#include "platform/render/Sprite.h"
#include "platform/render/SpriteCache.h"

namespace platform {
namespace {

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(math::Clamp01(v) * 255));
}

void Tint(SDL_Texture* texture, Color c) {
    SDL_SetTextureColorMod(texture, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(texture, Byte(c.a));
}

// Rounds up and never below 1, so a texture is not asked for with an empty side: 0.3 gives 1 and
// 40.2 gives 41.
int PixelsFor(float length) {
    return static_cast<int>(std::ceil(std::max(1.0f, length)));
}

// A texture made for a box (its size rounded up) is drawn at its own size: the software renderer copies
// it pixel for pixel then, where a box a fraction smaller would have it stretched.
PixelRect AtOwnSize(SDL_Texture* texture, PixelRect dest) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    if (static_cast<float>(w) >= dest.w && static_cast<float>(w) < dest.w + 1) dest.w = static_cast<float>(w);
    if (static_cast<float>(h) >= dest.h && static_cast<float>(h) < dest.h + 1) dest.h = static_cast<float>(h);
    return dest;
}

}  // namespace

void RenderContext::DrawSprite(const Sprite& sprite, PixelRect dest, Color tint, float angle, bool flipX,
                               bool flipY) const {
    if (!renderer || !sprites || !(dest.w > 0 && dest.h > 0) || !IsDrawable(dest)) return;
    SDL_Texture* texture = sprites->Texture(renderer, sprite, PixelsFor(dest.w), PixelsFor(dest.h));
    if (!texture) return;
    if (!flipX && !flipY && std::fmod(angle, 360.0f) == 0)
        return DrawTexture(texture, AtOwnSize(texture, dest), tint);
    DrawTurned(texture, sprite.pivot(), dest, tint, angle, flipX, flipY);
}

void RenderContext::DrawTexture(SDL_Texture* texture, PixelRect dest, Color tint, float angle) const {
    if (!renderer || !texture || !(dest.w > 0 && dest.h > 0) || !IsDrawable(dest)) return;
    if (std::fmod(angle, 360.0f) == 0) {
        Tint(texture, tint);
        const SDL_FRect to{dest.x, dest.y, dest.w, dest.h};
        SDL_RenderCopyF(renderer, texture, nullptr, &to);
        return;
    }
    DrawTurned(texture, {0.5f, 0.5f}, dest, tint, angle, false, false);
}

// A turned or mirrored sprite as a textured quad: much cheaper than SDL's turned copy in the software
// renderer (which builds a turned image every call), and the same on a GPU.
void RenderContext::DrawTurned(SDL_Texture* texture, Vector2 pivot, PixelRect dest, Color tint, float angle,
                               bool flipX, bool flipY) const {
    // The tint travels in the corner colours below. The texture may still carry the modulation of
    // an earlier copy, so it is set back to white to keep the two from multiplying.
    Tint(texture, {1, 1, 1, 1});
    // The pivot counts up from the bottom while target y counts down, hence 1 - pivot.y. For dest
    // (100, 50, 40, 20) and pivot (0.25, 0) the turn is about (110, 70); flipX moves that to (130,
    // 70).
    const Vector2 turnAt{dest.x + (flipX ? 1 - pivot.x : pivot.x) * dest.w,
                         dest.y + (flipY ? pivot.y : 1 - pivot.y) * dest.h};
    // Screen y points down, so turning counter-clockwise on screen is a negative angle here.
    const float rad = -angle * math::kDeg2Rad, c = std::cos(rad), s = std::sin(rad);
    // At 90 degrees c is 0 and s is -1, so a corner 10 pixels right of the pivot lands 10 pixels
    // above it.
    auto place = [&](float x, float y) {
        const float dx = x - turnAt.x, dy = y - turnAt.y;
        return SDL_FPoint{turnAt.x + dx * c - dy * s, turnAt.y + dx * s + dy * c};
    };
    // Mirroring swaps only the texture coordinates; the corners keep their places and their order.
    const float u0 = flipX ? 1.0f : 0.0f, u1 = 1 - u0, v0 = flipY ? 1.0f : 0.0f, v1 = 1 - v0;
    const SDL_Color color{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
    const SDL_Vertex quad[4] = {{place(dest.x, dest.y), color, {u0, v0}},
                                {place(dest.x + dest.w, dest.y), color, {u1, v0}},
                                {place(dest.x + dest.w, dest.y + dest.h), color, {u1, v1}},
                                {place(dest.x, dest.y + dest.h), color, {u0, v1}}};
    static const int kTriangles[6] = {0, 1, 2, 0, 2, 3};
    DrawGeometry(texture, quad, 4, kTriangles, 6);
}

void RenderContext::DrawSpriteSliced(const Sprite& sprite, PixelRect dest, Color tint) const {
    // valid() has to be asked first, because recipe() dereferences data that an empty sprite does
    // not have.
    if (!sprite.valid() || !sprite.recipe().border) return DrawSprite(sprite, dest, tint);
    if (!renderer || !sprites || !(dest.w > 0 && dest.h > 0) || !IsDrawable(dest)) return;
    const SpriteRecipe& recipe = sprite.recipe();
    const float naturalW = static_cast<float>(recipe.NaturalWidth()) * canvasScale;
    const float naturalH = static_cast<float>(recipe.NaturalHeight()) * canvasScale;
    // Asked for at the natural size rather than the size of the box, so the corners are copied at
    // about their own scale and boxes of different sizes share one request.
    SDL_Texture* texture = sprites->Texture(renderer, sprite, PixelsFor(naturalW), PixelsFor(naturalH));
    if (!texture) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    Tint(texture, tint);

    const SliceBorder& b = *recipe.border;
    // Borders on screen; when the box is too small for them they shrink together.
    float left = b.left * naturalW, right = b.right * naturalW, top = b.top * naturalH,
          bottom = b.bottom * naturalH;
    // With borders of 30 and 30 in a box 40 wide, k is 2/3 and each becomes 20, leaving no middle.
    // The floor of 1e-3 avoids dividing by zero when both borders are zero.
    if (const float k = dest.w / std::max(1e-3f, left + right); k < 1) left *= k, right *= k;
    if (const float k = dest.h / std::max(1e-3f, top + bottom); k < 1) top *= k, bottom *= k;
    const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
    // Four cuts bound three columns. They use the full border fractions even when the borders on
    // screen have shrunk, so a small box shows whole corners scaled down.
    const float srcX[4] = {0, b.left * fw, fw - b.right * fw, fw};
    const float srcY[4] = {0, b.top * fh, fh - b.bottom * fh, fh};
    // Edges on whole pixels: the renderer rounds each piece on its own, and pieces placed at fractions
    // (a popup growing in) would leave a pixel of background between them.
    const float dstX[4] = {std::round(dest.x), std::round(dest.x + left), std::round(dest.x + dest.w - right),
                           std::round(dest.x + dest.w)};
    const float dstY[4] = {std::round(dest.y), std::round(dest.y + top), std::round(dest.y + dest.h - bottom),
                           std::round(dest.y + dest.h)};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect from{static_cast<int>(std::lround(srcX[col])),
                                static_cast<int>(std::lround(srcY[row])),
                                static_cast<int>(std::lround(srcX[col + 1] - srcX[col])),
                                static_cast<int>(std::lround(srcY[row + 1] - srcY[row]))};
            const SDL_FRect to{dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
            // A side without a border, or a middle squeezed to nothing, makes an empty piece.
            if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) continue;
            SDL_RenderCopyF(renderer, texture, &from, &to);
        }
    }
}

void RenderContext::FillRect(PixelRect dest, Color color) const {
    if (!renderer || !IsDrawable(dest)) return;
    // An opaque fill needs no blending, which the software renderer does pixel by pixel.
    SDL_SetRenderDrawBlendMode(renderer, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    const SDL_FRect r{dest.x, dest.y, dest.w, dest.h};
    SDL_RenderFillRectF(renderer, &r);
}

void RenderContext::DrawGeometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count,
                                 const int* indices, int indexCount) const {
    if (!renderer) return;
    // One bad corner drops the whole batch, since the triangles share corners through the indices.
    for (int i = 0; i < count; ++i)
        if (!IsDrawable(vertices[i].position.x) || !IsDrawable(vertices[i].position.y)) return;
    SDL_RenderGeometry(renderer, texture, vertices, count, indices, indexCount);
}

}  // namespace platform
