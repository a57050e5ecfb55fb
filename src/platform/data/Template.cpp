#include "platform/data/Template.h"

#include <map>

#include "platform/core/World.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/SceneFile.h"

namespace platform {
namespace {

std::map<std::string, std::shared_ptr<detail::TemplateSlot>>& Cache() {
    static std::map<std::string, std::shared_ptr<detail::TemplateSlot>> cache;
    return cache;
}

std::function<void(const Template&)>& NamedListener() {
    static std::function<void(const Template&)> listener;
    return listener;
}

std::string FileOf(const std::string& name) {
    return AssetFolder::File("templates/" + name + ".json");
}

void CheckName(const std::string& name) {
    const bool bad = name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string::npos;
    if (bad) throw AssetError("\"" + name + "\" is not a template name");
}

}  // namespace

Template Template::Load(const std::string& name) {
    auto& cache = Cache();
    if (const auto it = cache.find(name); it != cache.end()) return Template(it->second);
    CheckName(name);
    auto slot = std::make_shared<detail::TemplateSlot>();
    slot->name = name;
    cache[name] = slot;  // in place while reading: a field may name the template it sits in
    try {
        const std::string file = FileOf(name);
        auto bp = ParseTemplate(ReadJsonFile(file), file);
        CheckBlueprint(*bp);
        slot->blueprint = std::move(bp);
    } catch (...) {
        cache.erase(name);
        throw;
    }
    return Template(slot);
}

Template Template::LoadForPlacing(const std::string& name) {
    Template t = Load(name);
    if (!t) throw AssetError(FileOf(name) + ": template \"" + name + "\" places a copy of itself");
    return t;
}

Template Template::FromJson(const nlohmann::json& root, const std::string& file) {
    auto slot = std::make_shared<detail::TemplateSlot>();
    slot->name = file;
    auto bp = ParseTemplate(root, file);
    CheckBlueprint(*bp);
    slot->blueprint = std::move(bp);
    return Template(slot);
}

void Template::ClearCache() {
    Cache().clear();
}

const std::string& Template::name() const {
    static const std::string none;
    return slot_ ? slot_->name : none;
}

const Blueprint& Template::blueprint() const {
    if (!*this) throw MissingReference("the template is not set");
    return *slot_->blueprint;
}

std::shared_ptr<const Blueprint> Template::shared() const {
    blueprint();  // throws when unset
    return slot_->blueprint;
}

Vector3 Template::position() const {
    return blueprint().objects.front().position;
}

SceneObject& Instantiate(const Template& original, Transform* parent) {
    World& world = parent ? parent->gameObject().world() : World::Current();
    return *BuildBlueprint(world, original.blueprint(), parent).front();
}

SceneObject& Instantiate(const Template& original, Vector3 position, Transform* parent) {
    World& world = parent ? parent->gameObject().world() : World::Current();
    return *BuildBlueprint(world, original.blueprint(), parent, &position).front();
}

void detail::SetTemplateNamedListener(std::function<void(const Template&)> listener) {
    NamedListener() = std::move(listener);
}

void NamedAsset<Template>::Named(const Template& t) {
    if (NamedListener()) NamedListener()(t);
}

}  // namespace platform
