#include "platform/render/SpriteCache.h"

#include <SDL.h>

#include "platform/persist/RenderCache.h"
#include "platform/render/SpriteRaster.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace platform {
namespace {

constexpr int kSmallest = 8;

// Fully clear pixels take the colour of their coloured neighbours. Filtering mixes clear pixels into the
// edge when a texture is drawn smaller than it is; with black there, every edge would get a dark rim.
void BleedIntoClear(Bitmap& image) {
    const int w = image.width, h = image.height;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<uint32_t> next = image.rgba;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (image.Pixel(x, y) >> 24) continue;
                uint32_t r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const uint32_t p = image.Pixel(nx, ny);
                        if (!(p & 0x00ffffffu) && !(p >> 24)) continue;  // clear and not yet coloured
                        r += p & 0xff, g += (p >> 8) & 0xff, b += (p >> 16) & 0xff, ++n;
                    }
                if (n) next[static_cast<size_t>(y) * w + x] = (r / n) | ((g / n) << 8) | ((b / n) << 16);
            }
        }
        image.rgba = std::move(next);
    }
}

}  // namespace

size_t SpriteCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.renderer);
    h = h * 1000003u ^ std::hash<uint64_t>()(k.sprite);
    h = h * 1000003u ^ static_cast<size_t>(k.width);
    return h * 1000003u ^ static_cast<size_t>(k.height);
}

SpriteCache::Key SpriteCache::KeyFor(SDL_Renderer* renderer, const Sprite& sprite, int w, int h) {
    // Near its own shape a sprite is made at that shape, large enough to cover both sides: a squash or a
    // stretch then reuses the one texture instead of making one for every step of the tween.
    const float natural = sprite.size().x > 0 ? sprite.size().y / sprite.size().x : 1;
    const float asked = static_cast<float>(h) / static_cast<float>(w);
    if (natural > 0 && asked / natural < kSameShape && natural / asked < kSameShape) {
        const int width = Bucket(std::max(w, static_cast<int>(std::ceil(static_cast<float>(h) / natural))));
        const int height =
            std::clamp(static_cast<int>(std::lround(static_cast<float>(width) * natural)), 1, kMaxPixels);
        return {renderer, sprite.id(), width, height};
    }
    return {renderer, sprite.id(), Bucket(w), Bucket(h)};
}

SpriteCache::~SpriteCache() {
    for (Entry& e : lru_)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

bool SpriteCache::Steady(SDL_Renderer* renderer, const Sprite& sprite, int w, int h) {
    if (std::max(w, h) < kSteadyPixels || std::max(w, h) > kMaxPixels) return false;
    // The first ask counts as steady: most large sprites (backgrounds, panels) never change size, and the
    // first frame of a start need not make them twice.
    LastAsk& last = asks_[Key{renderer, sprite.id(), 0, 0}];
    if (last.width == w && last.height == h)
        last.times = std::min(last.times + 1, kSteadyAsks);
    else
        last = {w, h, last.times == 0 ? kSteadyAsks : 1};
    return last.times >= kSteadyAsks;
}

int SpriteCache::Bucket(int pixels) {
    if (pixels <= kSmallest) return kSmallest;
    if (pixels >= kMaxPixels) return kMaxPixels;
    int octave = kSmallest;
    while (octave * 2 <= pixels) octave *= 2;
    // Four steps an octave: 1, 1.25, 1.5, 1.75 times its start.
    for (int quarter = 4; quarter <= 8; ++quarter)
        if (octave / 4 * quarter >= pixels) return std::min(kMaxPixels, octave / 4 * quarter);
    return std::min(kMaxPixels, octave * 2);
}

SDL_Texture* SpriteCache::Texture(SDL_Renderer* renderer, const Sprite& sprite, int pixelWidth,
                                  int pixelHeight) {
    if (!renderer || !sprite.valid() || pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    const Key key = Steady(renderer, sprite, pixelWidth, pixelHeight)
                        ? Key{renderer, sprite.id(), pixelWidth, pixelHeight}
                        : KeyFor(renderer, sprite, pixelWidth, pixelHeight);
    if (const auto it = entries_.find(key); it != entries_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->texture;
    }
    SDL_Texture* texture = Make(renderer, sprite, key.width, key.height);
    const size_t bytes = texture ? static_cast<size_t>(key.width) * key.height * 4 : 0;
    lru_.push_front(Entry{key, texture, bytes});
    entries_[key] = lru_.begin();
    bytes_ += bytes;
    EvictOverBudget();
    return texture;
}

namespace {

// Pixels as bytes in the order red, green, blue, alpha: the render cache keeps them so, and a texture takes
// them so, whatever the machine's byte order. A second start hands the cached bytes to the texture as read.
std::vector<uint8_t> AsBytes(const Bitmap& image) {
    std::vector<uint8_t> bytes;
    bytes.reserve(image.rgba.size() * 4);
    for (const uint32_t p : image.rgba)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(p >> shift));
    return bytes;
}

uint64_t PixelsKey(const SpriteRecipe& recipe, int width, int height) {
    uint64_t h = RenderCache::Hash("sprite pixels");
    h = RenderCache::Hash(kRasterVersion, h);
    h = RenderCache::Hash(recipe.fingerprint, h);
    return RenderCache::Hash(static_cast<uint64_t>(width) << 32 | static_cast<uint64_t>(height), h);
}

}  // namespace

std::optional<std::vector<uint8_t>> SpriteCache::Pixels(const Sprite& sprite, int width, int height) {
    const uint64_t key = PixelsKey(sprite.recipe(), width, height);
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (auto kept = RenderCache::Find(key); kept && kept->size() == size) return kept;
    Bitmap image;
    try {
        image = Rasterize(sprite.recipe(), width, height);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mumbo: sprite \"%s\" cannot be drawn: %s\n", sprite.name().c_str(), e.what());
        return std::nullopt;
    }
    ++rasterized_;
    BleedIntoClear(image);
    std::vector<uint8_t> bytes = AsBytes(image);
    RenderCache::Keep(key, bytes);
    return bytes;
}

SDL_Texture* SpriteCache::Make(SDL_Renderer* renderer, const Sprite& sprite, int width, int height) {
    const auto pixels = Pixels(sprite, width, height);
    if (!pixels) return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        std::fprintf(stderr, "mumbo: no texture for sprite \"%s\" (%dx%d): %s\n", sprite.name().c_str(),
                     width, height, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, pixels->data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

void SpriteCache::EvictOverBudget() {
    // The newest entry stays even over budget: it is about to be drawn.
    while (bytes_ > budget_ && lru_.size() > 1) Drop(std::prev(lru_.end()));
}

void SpriteCache::Drop(std::list<Entry>::iterator it) {
    if (it->texture) SDL_DestroyTexture(it->texture);
    bytes_ -= it->bytes;
    entries_.erase(it->key);
    lru_.erase(it);
}

void SpriteCache::Release(SDL_Renderer* renderer) {
    for (auto it = lru_.begin(); it != lru_.end();) {
        const auto next = std::next(it);
        if (it->key.renderer == renderer) Drop(it);
        it = next;
    }
    std::erase_if(asks_, [&](const auto& ask) { return ask.first.renderer == renderer; });
}

}  // namespace platform
