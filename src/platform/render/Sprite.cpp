#include "platform/render/Sprite.h"

#include "platform/data/AssetFolder.h"

#include <cstdlib>
#include <map>

namespace platform {
namespace {

// Read from recipe files: forgettable, since they can be read again.
std::map<std::string, Sprite>& loaded() {
    static std::map<std::string, Sprite> byName;
    return byName;
}

// Made in code: kept, since nothing could make them again. They win over a file of the same name.
std::map<std::string, Sprite>& made() {
    static std::map<std::string, Sprite> byName;
    return byName;
}

uint64_t NextId() {
    static uint64_t next = 0;
    return ++next;
}

const std::string& NoName() {
    static const std::string empty;
    return empty;
}

}  // namespace

Sprite Sprite::Make(SpriteRecipe recipe) {
    auto data = std::make_shared<Data>();
    data->recipe = std::move(recipe);
    data->id = NextId();
    return Sprite(std::move(data));
}

Sprite Sprite::Load(const std::string& name) {
    if (const auto it = made().find(name); it != made().end()) return it->second;
    if (const auto it = loaded().find(name); it != loaded().end()) return it->second;
    AssetFolder::CheckName("sprite", name, true);  // a recipe may sit in a subfolder
    const auto file = std::filesystem::path(AssetFolder::Path()) / "sprites" / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw AssetError("sprite \"" + name + "\": no recipe at " + file.string());
    SpriteRecipe recipe = SpriteRecipe::Load(file);
    recipe.name = name;  // a recipe in a subfolder is known by its path, not just its stem
    Sprite sprite = Make(std::move(recipe));
    loaded()[name] = sprite;
    return sprite;
}

Sprite Sprite::FromRecipe(const std::string& name, const nlohmann::json& recipe) {
    Sprite sprite = Make(SpriteRecipe::Parse(recipe, name));
    made()[name] = sprite;
    return sprite;
}

void Sprite::ForgetAll() {
    loaded().clear();
}

const std::string& Sprite::name() const {
    return data_ ? data_->recipe.name : NoName();
}
Vector2 Sprite::size() const {
    return data_ ? data_->recipe.size : Vector2{};
}
Vector2 Sprite::pivot() const {
    return data_ ? data_->recipe.pivot : Vector2{0.5f, 0.5f};
}

}  // namespace platform
