#include "app/Game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/FirstFrameMark.h"
#include "options/Accessibility.h"
#include "options/MusicSettings.h"
#include "options/PauseMenu.h"
#include "options/SFXSettings.h"
#include "platform/audio/AudioMixer.h"
#include "platform/base/AssetError.h"
#include "platform/base/Clock.h"
#include "platform/base/Printable.h"
#include "platform/base/Random.h"
#include "platform/core/Systems.h"
#include "platform/core/Time.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/ReadAhead.h"
#include "platform/data/SceneLoader.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/Files.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/persist/RenderCache.h"
#include "platform/persist/SaveFile.h"

namespace app {
namespace {

constexpr const char* kLastRun = "last-run.txt";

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
    // Clips and sprites made at an earlier start are read back instead of being made again.
    platform::RenderCache::Use(platform::DataFolder::CachePath());
    options::Accessibility::Apply();
    // The stored sound switches hold from the first frame of the intro, not from the game scene's switches.
    options::MusicSettings::ApplyStored(platform::AudioMixer::Main());
    options::SFXSettings::ApplyStored(platform::AudioMixer::Main());
    const unsigned long long seed = options_.seed ? *options_.seed : ClockSeed();
    platform::Random::Seed(seed);
    // Headless, the local clock is the frames' unscaled time, so that the same seed and input play the
    // same run on a fast machine and a slow one.
    if (options_.headless) platform::Clock::SetSource([this] { return world_.time().unscaledTime; });
    if (!std::filesystem::is_directory(platform::AssetFolder::File("scenes")))
        throw platform::AssetError("no game assets in \"" + platform::AssetFolder::Path() +
                                   "\" (MUMBO_ASSET_DIR names the folder holding scenes/)");
    platform::RegisterSceneFiles(world_, platform::AssetFolder::File("scenes"));
    platform::InstallSceneFiles(world_);
    const platform::SceneEntry& first = ChosenScene();
    platform::ReadAheadFor(first);
    platform::Systems::InstallAll(world_, {.headless = options_.headless});
    StartRecording(seed, first);
    BuildFirstScene(first);
}

// Every session is recorded, so the last one can always go with a bug report.
void Game::StartRecording(unsigned long long seed, const platform::SceneEntry& first) {
    InputRecorder::Start start{app::Version(), seed, first.name, std::nullopt};
    if (options_.headless) start.dt = options_.dt.value_or(kDefaultFrame);
    // The last session's recording goes with a bug report; one lost to a crash just after the session is
    // not worth a wait for the disk at every quit.
    std::vector<InputRecorder::Destination> files = {{platform::DataFolder::Path() + "/" + kLastRun, false}};
    if (options_.record) files.push_back(*options_.record);
    recorder_ = std::make_unique<InputRecorder>(start, files);
    world_.input().keepFed = true;
}

bool Game::SaveRecording() {
    return !recorder_ || recorder_->Finish();
}

const platform::SceneEntry& Game::ChosenScene() {
    const std::string wanted = options_.scene.value_or("0");
    if (!IsIndex(wanted)) platform::AssetFolder::CheckName("scene", wanted);
    const auto& scenes = world_.scenes();
    const platform::SceneEntry* e = IsIndex(wanted) ? scenes.Find(std::stoi(wanted)) : scenes.Find(wanted);
    if (!e)
        throw StartupError("no scene " + platform::Quoted(wanted) +
                           " (scenes are listed in assets/scenes/build.json)");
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
        const bool last = frames && ran + 1 == *frames;
        if (!Frame(frontend, last ? lastPicture : platform::World::Drawing{})) break;
    }
    MarkLastFrame();
    return ran;
}

bool Game::Frame(Frontend& frontend, const platform::World::Drawing& picture) {
    double delta = 0;
    if (world_.input().quitRequested || !frontend.BeginFrame(world_, delta)) return false;
    if (recorder_)
        recorder_->Note(world_.input().fed,
                        world_.time().unscaledTime + std::clamp(delta, 0.0, platform::Time::kMaxDelta));
    world_.RunFrame(delta, [&](platform::World& world) {
        frontend.Draw(world);
        if (picture) picture(world);
    });
    if (framesRun_++ == 0) MarkFirstFrame();
    platform::Prefs::WriteBehind();
    if (frontend.suspendRequested) {
        Suspend();
        frontend.suspendRequested = false;
    }
    return true;
}

void Game::Suspend() {
    platform::Prefs::StartFlush();  // committed behind while the recording is written
    if (recorder_) recorder_->Publish();
    platform::SaveFile::Settle();
    platform::Prefs::Flush();
}

bool Game::MayRest() {
    return !options::PauseMenu::Instance || options::PauseMenu::Holds();
}

bool Game::Shutdown() {
    if (shutDown_) return true;
    shutDown_ = true;
    platform::ReadAhead::Stop();  // what was read ahead and never asked for goes
    world_.Clear();               // last moments (OnDisable, OnDestroy) may still write preferences
    if (options_.headless) platform::Clock::ResetSource();
    // A run stopped by an error keeps its recording too: it is what goes with the bug report.
    const bool recorded = SaveRecording();
    const bool saved = platform::SaveFile::WriteUnsaved();
    const bool flushed = platform::Prefs::Close();
    platform::RenderCache::Use("");  // lets the entries being written finish, before the folder is let go
    platform::DataFolder::Release();
    return recorded && saved && flushed;
}

}  // namespace app
