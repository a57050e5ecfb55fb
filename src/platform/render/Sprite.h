#pragma once
// A sprite: a light, copyable handle to a checked sprite recipe, known by name. The recipe is read and
// checked once, when first asked for; the pixels are made later, at the size the sprite is drawn at
// (see SpriteCache), so a sprite is crisp however large it is shown.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"
#include "platform/data/FieldCodec.h"
#include "platform/render/SpriteRecipe.h"

namespace platform {

class Sprite {
  public:
    /// No sprite: draws nothing.
    Sprite() = default;

    /// The sprite made from `assets/sprites/NAME.json`, read and checked on first use and shared after.
    /// A missing, unreadable or broken recipe throws AssetError naming the sprite and the file, so a scene
    /// that names it fails to load instead of starting with holes in it.
    static Sprite Load(const std::string& name);
    /// A sprite made in code from a recipe object; it is known by `name` from then on (Load finds it),
    /// replacing any sprite of that name. Throws AssetError on a broken recipe.
    static Sprite FromRecipe(const std::string& name, const nlohmann::json& recipe);
    /// Forgets the sprites read from files, so the next Load reads them again (handles already given out
    /// keep working; sprites made in code stay known). For tests and tools.
    static void ForgetAll();

    /// Whether it holds a sprite (a field left empty holds none).
    bool valid() const { return data_ != nullptr; }
    /// The name, or an empty text for no sprite.
    const std::string& name() const;
    /// Natural size in world units (the recipe's "size"); zero for no sprite.
    Vector2 size() const;
    /// The point the sprite is placed and turned about, as a fraction from its bottom-left corner.
    Vector2 pivot() const;
    /// The checked recipe; only valid sprites have one.
    const SpriteRecipe& recipe() const { return data_->recipe; }
    /// Distinguishes recipes: two handles with the same id draw the same pixels.
    uint64_t id() const { return data_ ? data_->id : 0; }

    bool operator==(const Sprite& o) const { return data_ == o.data_; }

  private:
    struct Data {
        SpriteRecipe recipe;
        uint64_t id = 0;
    };
    explicit Sprite(std::shared_ptr<const Data> d) : data_(std::move(d)) {}
    static Sprite Make(SpriteRecipe recipe);
    std::shared_ptr<const Data> data_;
};

/// In scene and template files a sprite is its name, or null for none.
template <>
struct NamedAsset<Sprite> {
    static constexpr const char* kKind = "a sprite";
};

}  // namespace platform
