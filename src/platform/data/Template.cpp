#include "platform/data/Template.h"

#include <map>

#include "platform/core/World.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/Prototype.h"
#include "platform/data/SceneFile.h"

namespace platform {
namespace {

using Slots = std::map<std::string, std::shared_ptr<detail::TemplateSlot>>;

// A prototype holds the templates its fields name, which may be its own: its slot would keep itself
// alive. Prototypes are dropped before the slots are let go.
void DropPrototypes(Slots& slots) {
    for (auto& [name, slot] : slots) slot->prototype.reset();
}

// Bumped whenever the cache forgets: a prototype built before holds the templates of that time, where a
// copy must hold the ones its names find now.
unsigned gCacheGeneration = 0;

Slots& Cache() {
    // The destructor breaks the same ownership cycles at program exit that ClearCache breaks while
    // running.
    struct Cache {
        Slots slots;
        ~Cache() { DropPrototypes(slots); }
    };
    static Cache cache;
    return cache.slots;
}

std::function<void(const Template&)>& NamedListener() {
    static std::function<void(const Template&)> listener;
    return listener;
}

std::string FileOf(const std::string& name) {
    return AssetFolder::File("templates/" + name + ".json");
}

}  // namespace

Template Template::Load(const std::string& name) {
    auto& cache = Cache();
    if (const auto it = cache.find(name); it != cache.end()) return Template(it->second);
    AssetFolder::CheckName("template", name);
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
    // An unset result means the name is still being read further up the call stack. If A places B
    // and B places A, loading A puts in an empty slot, reading B asks for A, and this throws.
    if (!t) throw AssetError(FileOf(name) + ": template \"" + name + "\" places a copy of itself");
    return t;
}

Template Template::FromJson(const nlohmann::json& root, const std::string& file) {
    // Each call makes its own slot, so two templates from the same JSON compare unequal.
    auto slot = std::make_shared<detail::TemplateSlot>();
    slot->name = file;
    auto bp = ParseTemplate(root, file);
    CheckBlueprint(*bp);
    slot->blueprint = std::move(bp);
    return Template(slot);
}

void Template::ClearCache() {
    DropPrototypes(Cache());
    Cache().clear();
    // Slots outside the cache, such as those from FromJson, are not reached by DropPrototypes; the
    // new number makes them rebuild at their next use.
    ++gCacheGeneration;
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

const Prototype* Template::prototype() const {
    blueprint();  // throws when unset
    detail::TemplateSlot& slot = *slot_;
    // On the first call the generations may both be 0, but there is no prototype and readCopies is
    // false, so one is built. If MakePrototype returns null, readCopies becomes true and later
    // calls skip the attempt until the generation changes.
    if (slot.prototypeGeneration != gCacheGeneration || (!slot.prototype && !slot.readCopies)) {
        slot.prototype = MakePrototype(blueprint());
        slot.readCopies = !slot.prototype;
        slot.prototypeGeneration = gCacheGeneration;
    }
    return slot.prototype.get();
}

namespace {

SceneObject& Copy(const Template& original, Transform* parent, const Vector3* position) {
    // A copy under a parent must live in the parent's world, which need not be the current one.
    World& world = parent ? parent->gameObject().world() : World::Current();
    if (const Prototype* prototype = original.prototype())
        return *BuildFromPrototype(world, *prototype, parent, position).front();
    return *BuildBlueprint(world, original.blueprint(), parent, position).front();
}

}  // namespace

SceneObject& Instantiate(const Template& original, Transform* parent) {
    return Copy(original, parent, nullptr);
}

SceneObject& Instantiate(const Template& original, Vector3 position, Transform* parent) {
    return Copy(original, parent, &position);
}

void detail::SetTemplateNamedListener(std::function<void(const Template&)> listener) {
    NamedListener() = std::move(listener);
}

void NamedAsset<Template>::Named(const Template& t) {
    if (NamedListener()) NamedListener()(t);
}

}  // namespace platform
