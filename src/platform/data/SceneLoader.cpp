/*
 * Turns a folder of scene files into entries of the world's scene registry, and loads an entry in
 * steps so the work can be spread over frames. RegisterSceneFiles settles each scene's index, name
 * and path; InstallSceneFiles makes PrepareSceneFile the world's scene source. The preparation it
 * returns parses the file into a Blueprint, checks it, warms the components found, and builds from
 * that same Blueprint. Warmers sit in one table shared by the process, which must be filled before
 * a scene is checked: component types without a warmer are dropped at that point.
 */
#include "platform/data/SceneLoader.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "platform/core/World.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/ReadAhead.h"
#include "platform/data/SceneFile.h"
#include "platform/data/Template.h"

namespace platform {
namespace {

// A static inside a function exists from its first use, so warmers can register from other files'
// static initialisers in whatever order those run.
std::map<std::string, std::vector<AssetWarmers::Warmer>>& Warmers() {
    static std::map<std::string, std::vector<AssetWarmers::Warmer>> warmers;  // filled by static initialisers
    return warmers;
}

// Stands in only when build.json does not exist; a build.json with an empty list means that no
// scene is listed.
const std::vector<std::string> kDefaultBuildList = {"0_Intro", "1_Lobby", "2_Game"};

std::vector<std::string> ReadBuildList(const std::string& folder) {
    const std::string file = folder + "/build.json";
    if (!std::filesystem::exists(file)) return kDefaultBuildList;
    const nlohmann::json j = ReadJsonFile(file);
    const auto list = j.is_object() ? j.find("scenes") : j.end();
    if (!j.is_object() || list == j.end() || !list->is_array())
        throw AssetError(file + ": field \"scenes\": expected a list of scene names");
    std::vector<std::string> names;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& n = (*list)[i];
        const std::string at = file + ": field \"scenes[" + std::to_string(i) + "]\": ";
        if (!n.is_string() || n.get_ref<const std::string&>().empty())
            throw AssetError(at + "expected a scene name");
        // Rethrown with the file and list position in front, so the message points at the entry,
        // such as scenes[2].
        try {
            AssetFolder::CheckName("scene", n.get_ref<const std::string&>());
        } catch (const AssetError& e) {
            throw AssetError(at + e.what());
        }
        // A repeated name would lose its first index: for A, B, A, RegisterSceneFiles would drop
        // entry 0 when it adds entry 2.
        if (std::find(names.begin(), names.end(), n.get<std::string>()) != names.end())
            throw AssetError(at + "\"" + n.get<std::string>() + "\" is listed twice");
        names.push_back(n.get<std::string>());
    }
    return names;
}

std::vector<std::string> OtherSceneFiles(const std::string& folder, const std::vector<std::string>& listed) {
    std::set<std::string> found;  // sorted: build indices do not depend on the file system's order
    // With the error code, a folder that cannot be opened gives an empty listing instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const auto& p = e.path();
        if (p.extension() != ".json" || p.stem() == "build" || p.stem().string().starts_with('.')) continue;
        if (std::find(listed.begin(), listed.end(), p.stem().string()) == listed.end())
            found.insert(p.stem());
    }
    return {found.begin(), found.end()};
}

class SceneFilePreparation : public PreparedScene {
  public:
    explicit SceneFilePreparation(const SceneEntry& e) { SetEntry(e); }

    // Does one piece of work per call and returns the progress so far. With 10 components to warm
    // the calls return 0.2, 0.4, 0.64, 0.88 and 1. The phase moves on only after its work
    // succeeded, so an exception leaves it where it was.
    float Step() override {
        switch (phase_) {
            case Phase::Parse:
                blueprint_ = ParseScene(ReadJsonFile(entry().file), entry().file);
                phase_ = Phase::Check;
                return 0.2f;
            case Phase::Check:
                Check();
                phase_ = Phase::Warm;
                return Progress();
            case Phase::Warm:
                WarmSome();
                return Progress();
        }
        return 1.0f;
    }

    // The blueprint is null until the Parse step has run, so that step must be done before
    // BuildBlueprint is reached.
    void Build(World& world) override {
        Finish();
        BuildBlueprint(world, *blueprint_);
    }

  private:
    enum class Phase { Parse, Check, Warm };
    static constexpr size_t kWarmPerStep = 4;

    // Checking also tells which templates the scene's fields name: their components are warmed too.
    void Check() {
        std::vector<Template> named;
        // The listener is one slot for the whole process and holds a reference to the local list,
        // so it is cleared on both ways out, before that list dies.
        detail::SetTemplateNamedListener([&named](const Template& t) { named.push_back(t); });
        try {
            CheckBlueprint(*blueprint_);
        } catch (...) {
            detail::SetTemplateNamedListener({});
            throw;
        }
        detail::SetTemplateNamedListener({});
        Collect(*blueprint_);
        // An unset template has to be skipped, because blueprint() throws for it.
        for (const Template& t : named)
            if (t) Collect(t.blueprint());
    }

    void Collect(const Blueprint& bp) {
        bp.ForEachComponent([this](const ComponentPlan& c) {
            if (!AssetWarmers::Has(c.type->name)) return;
            nlohmann::json entry = {{"type", c.type->name}, {"enabled", c.enabled}, {"fields", c.fields}};
            // Compares type, enabled flag and fields together: a hundred identical components are
            // warmed once, while a single differing field makes a second entry.
            if (std::find(toWarm_.begin(), toWarm_.end(), entry) == toWarm_.end()) toWarm_.push_back(entry);
        });
    }

    void WarmSome() {
        for (size_t n = 0; n < kWarmPerStep && warmed_ < toWarm_.size(); ++n, ++warmed_) {
            const nlohmann::json& c = toWarm_[warmed_];
            AssetWarmers::Warm(c["type"].get<std::string>(), c);
        }
    }

    float Progress() const {
        // Also covers an empty list, which would otherwise divide by zero; a scene with nothing to
        // warm is at 1 right after Check.
        if (warmed_ >= toWarm_.size()) return 1.0f;
        return 0.4f + 0.6f * static_cast<float>(warmed_) / static_cast<float>(toWarm_.size());
    }

    Phase phase_ = Phase::Parse;
    std::shared_ptr<const Blueprint> blueprint_;
    std::vector<nlohmann::json> toWarm_;
    size_t warmed_ = 0;
};

}  // namespace

bool AssetWarmers::Register(const std::string& componentType, Warmer warm) {
    Warmers()[componentType].push_back(std::move(warm));
    return true;
}

bool AssetWarmers::Has(const std::string& componentType) {
    return Warmers().contains(componentType);
}

void AssetWarmers::Warm(const std::string& componentType, const nlohmann::json& component) {
    const auto it = Warmers().find(componentType);
    if (it == Warmers().end()) return;
    for (const Warmer& w : it->second) w(component);
}

void RegisterSceneFiles(World& world, const std::string& scenesFolder) {
    auto& registry = world.scenes().registry;
    std::vector<std::string> names = ReadBuildList(scenesFolder);
    for (const std::string& other : OtherSceneFiles(scenesFolder, names)) names.push_back(other);
    for (size_t i = 0; i < names.size(); ++i) {
        const int index = static_cast<int>(i);
        // Removes whatever holds this index or this name, so registering again replaces entries
        // instead of doubling them. With the default list, a further file Bonus.json gets index 3.
        std::erase_if(registry, [&](const SceneEntry& e) { return e.index == index || e.name == names[i]; });
        registry.push_back({index, names[i], scenesFolder + "/" + names[i] + ".json"});
    }
}

std::unique_ptr<PreparedScene> PrepareSceneFile(const SceneEntry& entry) {
    return std::make_unique<SceneFilePreparation>(entry);
}

void InstallSceneFiles(World& world) {
    world.scenes().source = PrepareSceneFile;
}

void ReadAheadFor(const SceneEntry& first) {
    // Leave a core to the game itself; three readers keep well ahead of it.
    const unsigned cores = std::thread::hardware_concurrency();
    // Gives one to three readers: 8 cores give 3, 3 cores give 2, and an unknown count, reported
    // as 0, gives 1.
    ReadAhead::Start({first.file}, {"templates", "data", "sprites", "sounds"}, std::clamp(cores, 2u, 4u) - 1);
}

}  // namespace platform
