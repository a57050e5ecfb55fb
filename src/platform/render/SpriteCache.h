#pragma once
// Sprite pixels on the GPU (or in the software renderer), made on demand at the size they are drawn at.
// Sizes are rounded up to a bucket, so a sprite that grows a little each tap or wobbles in a squash reuses a
// few textures instead of making one a frame, and is always drawn from at least as many pixels as it covers.
// A large sprite asked at one size several times in a row (a background tile, a panel at rest), or for
// the first time, is made at exactly that size: the software renderer then copies it instead of
// stretching it every frame.
// Textures belong to the renderer they were made for; a byte budget keeps memory bounded, least recently
// used first out.
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/render/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class SpriteCache {
  public:
    static constexpr size_t kDefaultBudgetBytes = size_t{96} << 20;
    static constexpr int kMaxPixels = 2048;
    static constexpr float kSameShape = 1.6f;
    /// A sprite this many pixels across or more, at its first ask or asked at one size kSteadyAsks times
    /// in a row, is made at that size.
    static constexpr int kSteadyPixels = 256;
    static constexpr int kSteadyAsks = 3;

    /// A cache that keeps at most about `budgetBytes` of textures, dropping the least used ones.
    explicit SpriteCache(size_t budgetBytes = kDefaultBudgetBytes) : budget_(budgetBytes) {}
    /// Destroys every texture it made; their renderers must still be alive (or be Released first).
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    /// The sprite's texture for drawing at about `pixelWidth` x `pixelHeight` target pixels. Asked for
    /// about the sprite's own shape (a squash or stretch up to kSameShape), it is made at that shape with the
    /// bucket of the side that needs more pixels; asked for another shape, at the bucket of each side; a
    /// large sprite asked at a steady size, at exactly that size.
    /// Nullptr for an invalid sprite or a zero size; a renderer that cannot make the texture prints one line
    /// on stderr and gets nullptr.
    SDL_Texture* Texture(SDL_Renderer* renderer, const Sprite& sprite, int pixelWidth, int pixelHeight);
    /// The pixel size a texture for `pixels` is made at: at least `pixels`, at most kMaxPixels, from a
    /// short series of steps about 19% apart.
    static int Bucket(int pixels);
    /// Destroys the textures made for this renderer; call before destroying the renderer.
    void Release(SDL_Renderer* renderer);

    /// Bytes of textures held now.
    size_t bytes() const { return bytes_; }
    /// Textures held now.
    size_t textureCount() const { return entries_.size(); }
    /// How many textures have been rasterised so far (a cache hit makes none).
    long long rasterizedCount() const { return rasterized_; }

  private:
    struct Key {
        SDL_Renderer* renderer;
        uint64_t sprite;
        int width, height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Key key;
        SDL_Texture* texture;
        size_t bytes;
    };
    struct LastAsk {
        int width = 0, height = 0, times = 0;
    };
    static Key KeyFor(SDL_Renderer* renderer, const Sprite& sprite, int w, int h);
    /// Counts this ask; true for a large sprite's first ask, and once it has been asked at this size
    /// kSteadyAsks times in a row.
    bool Steady(SDL_Renderer* renderer, const Sprite& sprite, int w, int h);
    SDL_Texture* Make(SDL_Renderer* renderer, const Sprite& sprite, int width, int height);
    /// The sprite's pixels at this size, from the render cache or rasterised (and kept there).
    std::optional<std::vector<uint8_t>> Pixels(const Sprite& sprite, int width, int height);
    void EvictOverBudget();
    void Drop(std::list<Entry>::iterator it);

    size_t budget_;
    size_t bytes_ = 0;
    long long rasterized_ = 0;
    std::list<Entry> lru_;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> entries_;
    std::unordered_map<Key, LastAsk, KeyHash> asks_;  // keyed by renderer and sprite, sizes 0
};

}  // namespace platform
