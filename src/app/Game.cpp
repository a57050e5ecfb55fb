#include "app/Game.h"

#include <chrono>
#include <filesystem>

#include "platform/core/SceneLoader.h"
#include "platform/core/Systems.h"
#include "platform/data/AssetError.h"
#include "platform/data/AssetFolder.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/persist/SaveFile.h"
#include "platform/services/Clock.h"
#include "platform/services/Random.h"

namespace app {
namespace {

bool IsIndex(const std::string& s) {
    return !s.empty() && s.size() < 9 && s.find_first_not_of("0123456789") == std::string::npos;
}

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

Game::Game(Options options) : options_(std::move(options)) {}

Game::~Game() {
    Shutdown();
}

void Game::Start() {
    if (options_.dataDir) platform::DataFolder::Set(*options_.dataDir);
    platform::DataFolder::Claim();
    platform::Prefs::Open(platform::DataFolder::Path());
    platform::Random::Seed(options_.seed ? *options_.seed : ClockSeed());
    // Headless, the local clock is the frames' unscaled time, so that the same seed and input play the
    // same run on a fast machine and a slow one.
    if (options_.headless) platform::Clock::SetSource([this] { return world_.time().unscaledTime; });
    if (!std::filesystem::is_directory(platform::AssetFolder::File("scenes")))
        throw platform::AssetError("no game assets in \"" + platform::AssetFolder::Path() +
                                   "\" (MUMBO_ASSET_DIR names the folder holding scenes/)");
    platform::RegisterSceneFiles(world_, platform::AssetFolder::File("scenes"));
    platform::InstallSceneFiles(world_);
    const platform::SceneEntry& first = ChosenScene();
    platform::Systems::InstallAll(world_, {.headless = options_.headless});
    BuildFirstScene(first);
}

const platform::SceneEntry& Game::ChosenScene() {
    const std::string wanted = options_.scene.value_or("0");
    const auto& scenes = world_.scenes();
    const platform::SceneEntry* e = IsIndex(wanted) ? scenes.Find(std::stoi(wanted)) : scenes.Find(wanted);
    if (!e) throw StartupError("no scene \"" + wanted + "\" (scenes are listed in assets/scenes/build.json)");
    return *e;
}

// The first scene is there before the first frame, so its objects start on frame 1 like any loaded scene's.
void Game::BuildFirstScene(const platform::SceneEntry& entry) {
    auto prepared = world_.scenes().source(entry);
    prepared->Finish();
    world_.scenes().active = entry;
    prepared->Build(world_);
}

long long Game::Run(Frontend& frontend, std::optional<long long> frames,
                    const platform::World::Drawing& lastPicture) {
    long long ran = 0;
    for (; !frames || ran < *frames; ++ran) {
        double delta = 0;
        if (!frontend.BeginFrame(world_, delta)) break;
        const bool last = frames && ran + 1 == *frames;
        world_.RunFrame(delta, [&](platform::World& world) {
            frontend.Draw(world);
            if (last && lastPicture) lastPicture(world);
        });
        platform::Prefs::WriteBehind();
        if (frontend.suspendRequested) {
            platform::Prefs::Flush();
            frontend.suspendRequested = false;
        }
    }
    return ran;
}

bool Game::Shutdown() {
    if (shutDown_) return true;
    shutDown_ = true;
    world_.Clear();  // last moments (OnDisable, OnDestroy) may still write preferences
    if (options_.headless) platform::Clock::ResetSource();
    const bool saved = platform::SaveFile::WriteUnsaved();
    const bool flushed = platform::Prefs::Close();
    platform::DataFolder::Release();
    return saved && flushed;
}

}  // namespace app
