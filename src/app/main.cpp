// mumbo: the game in a window, or headless for tests, bots and tools. See --help.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FailureBox.h"
#include "app/Game.h"
#include "app/HeadlessFrontend.h"
#include "app/InputScript.h"
#include "app/StopSignals.h"
#include "app/WindowFrontend.h"
#ifdef __EMSCRIPTEN__
#include "app/WebPage.h"
#endif
#include "platform/base/AssetError.h"
#include "platform/base/Printable.h"
#include "platform/data/StateDump.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/Files.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/render/Font.h"
#include "platform/render/Renderer.h"
#include "playtest/LevelPreview.h"

namespace {

constexpr long long kHeadlessFrames = 600;

int Complain(const std::string& message, int code) {
    std::cerr << "mumbo: " << message << "\n";
    return code;
}

// A player who started the game from the desktop never sees stderr: a windowed game also says it in a box.
int ComplainWindowed(bool windowed, const std::string& message, int code) {
    if (windowed) app::ShowFailure(message);
    return Complain(message, code);
}

/// Plays a script into the input of a frontend that measures its own frames (the window).
class ScriptedFrontend : public app::Frontend {
  public:
    ScriptedFrontend(app::Frontend& inner, app::InputScript script)
        : inner_(inner), feeder_(std::move(script)) {}
    bool BeginFrame(platform::World& world, double& unscaledDelta) override {
        const bool go = inner_.BeginFrame(world, unscaledDelta);
        feeder_.BeforeFrame(world, unscaledDelta);
        suspendRequested = suspendRequested || inner_.suspendRequested;
        inner_.suspendRequested = false;
        return go;
    }
    void Draw(platform::World& world) override { inner_.Draw(world); }

  private:
    app::Frontend& inner_;
    app::InputFeeder feeder_;
};

/// The --screenshot picture, taken in the drawing step of the last frame so that it shows what that frame
/// showed, before the end-of-frame destruction and a scene switch. A run the player ends has no known last
/// frame: then it is taken after the run.
class Screenshot {
  public:
    explicit Screenshot(const app::Options& o) : o_(o) {}
    platform::World::Drawing InLastFrame() {
        if (!o_.screenshot) return {};
        return [this](platform::World& world) { taken_ = Take(world); };
    }
    bool Finish(platform::World& world) {
        if (!o_.screenshot) return true;
        return taken_ ? *taken_ : Take(world);
    }

  private:
    bool Take(platform::World& world) const {
        return platform::Renderer::Screenshot(world, *o_.screenshot, o_.screenshotWidth, o_.screenshotHeight);
    }
    const app::Options& o_;
    std::optional<bool> taken_;
};

// What happens after the last frame: the recording, the dump, the screenshot, the flush.
int Finish(app::Game& game, const app::Options& o, Screenshot& shot) {
    // The store's last commit goes on behind while the recording is written: two waits for the disk at
    // once, not one after the other. `Shutdown` waits for it.
    platform::Prefs::StartFlush();
    const bool recorded = game.SaveRecording();
    if (o.dumpState) platform::WriteStateDump(game.world(), *o.dumpState);
    if (!shot.Finish(game.world())) return app::kExitFailed;
    const bool closed = game.Shutdown();
    return closed && recorded ? app::kExitOk : app::kExitIo;
}

int RunHeadless(app::Game& game, const app::Options& o, app::InputScript script) {
    app::HeadlessFrontend frontend(o.dt.value_or(app::kDefaultFrame), std::move(script));
    Screenshot shot(o);
    game.Run(frontend, o.frames.value_or(kHeadlessFrames), shot.InLastFrame());
    return Finish(game, o, shot);
}

int RunWindowed(app::Game& game, const app::Options& o, app::InputScript script) {
    std::unique_ptr<app::WindowFrontend> window;
    try {
        window = std::make_unique<app::WindowFrontend>(app::WindowFrontend::Settings{
            o.fullscreen, platform::DataFolder::ConfigPath() + "/" + app::kWindowPlaceFile});
    } catch (const app::NoDisplay& e) {
        return Complain(e.what(), app::kExitFailed);  // no box either: there is nowhere to show one
    } catch (const std::runtime_error& e) {
        return ComplainWindowed(true, std::string("cannot open a window: ") + e.what(), app::kExitFailed);
    }
    window->mayRest = [] { return app::Game::MayRest(); };
    ScriptedFrontend frontend(*window, std::move(script));
    Screenshot shot(o);
    game.Run(frontend, o.frames, shot.InLastFrame());
    return Finish(game, o, shot);
}

// The designer's view of a layout: built by the generator, drawn whole, never played. The game scene writes
// its save file while it is built, so it gets a folder of its own unless one is given; a given one is
// claimed like the game claims it, so that a preview never writes under a game playing there.
int Preview(const app::Options& o) {
    std::error_code ec;
    if (o.dataDir) {
        platform::DataFolder::Set(*o.dataDir);
        platform::DataFolder::Claim();
    }
    const std::filesystem::path folder =
        o.dataDir ? std::filesystem::path(*o.dataDir)
                  : std::filesystem::temp_directory_path() /
                        ("mumbo-preview-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder, ec);
    const bool drawn = playtest::DrawLevelPreview(
        {*o.previewLevel, o.previewEndless, o.seed.value_or(1), *o.screenshot, folder.string()});
    if (!o.dataDir) std::filesystem::remove_all(folder, ec);
    return drawn ? app::kExitOk : app::kExitFailed;
}

// A recording plays again from the seed, first scene and frame time it names, unless the command line
// says otherwise.
void TakeStartFrom(const app::InputScript& script, app::Options& o) {
    if (!o.seed) o.seed = script.seed;
    if (!o.scene) o.scene = script.scene;
    if (!o.dt) o.dt = script.dt;
    if (script.version && *script.version != app::Version())
        std::cerr << "mumbo: the input was recorded by version " << platform::Printable(*script.version)
                  << ", this is " << app::Version() << ": it may play differently\n";
}

#ifdef __EMSCRIPTEN__
// In a page the browser calls for every frame, so the window's run and its parts are kept until its end,
// after main() returned; the page hears of the exit code then. A headless run plays straight through.
int RunInPage(const app::Options& o, app::InputScript script) {
    struct Parts {
        explicit Parts(const app::Options& o) : options(o), game(options), shot(options) {}
        app::Options options;
        app::Game game;
        std::unique_ptr<app::WindowFrontend> window;
        std::unique_ptr<ScriptedFrontend> frontend;
        Screenshot shot;
    };
    auto parts = std::make_shared<Parts>(o);
    parts->game.Start();
    try {
        // No place kept: the page sizes its canvas.
        parts->window =
            std::make_unique<app::WindowFrontend>(app::WindowFrontend::Settings{o.fullscreen, ""});
    } catch (const std::runtime_error& e) {
        return Complain(std::string("cannot open a window: ") + e.what(), app::kExitFailed);
    }
    parts->frontend = std::make_unique<ScriptedFrontend>(*parts->window, std::move(script));
    app::PlayInPage({
        .frame =
            [parts](bool last) {
                return parts->game.Frame(*parts->frontend, last ? parts->shot.InLastFrame() : nullptr);
            },
        .finish = [parts] { return Finish(parts->game, parts->options, parts->shot); },
        .hidden =
            [parts] {
                parts->game.world().input().LoseFocus();
                parts->game.Suspend();
            },
        .dump = [parts](const std::string& path) { platform::WriteStateDump(parts->game.world(), path); },
        .frames = o.frames,
    });
    return app::kExitOk;
}
#endif

int Run(app::Options o) {
    if (o.previewLevel) return Preview(o);
    app::InputScript script;
    if (o.inputFile) {
        script = app::InputScript::Load(*o.inputFile);  // read before anything starts
        TakeStartFrom(script, o);
    }
    // Before the window: SDL leaves signals it finds caught alone. One that comes while the game starts
    // ends the run before its first frame.
    app::CatchStopSignals();
    // A window's first frame draws text: the fonts are opened while the scene is being built.
    if (!o.headless) platform::Font::Prepare();
#ifdef __EMSCRIPTEN__
    if (!o.headless) return RunInPage(o, std::move(script));
#endif
    app::Game game(o);
    game.Start();
    return o.headless ? RunHeadless(game, o, std::move(script)) : RunWindowed(game, o, std::move(script));
}

// Once Run has returned, the game has shut down (Game::Shutdown waited for everything the player keeps to
// reach the disk), and the system takes the process's memory back whole: freeing it object by object
// first, in the static destructors, only delays the quit. A sanitized build ends as usual, so that its
// leak check runs.
int Leave(int code) {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__EMSCRIPTEN__)
    std::cout.flush();
    std::fflush(nullptr);
    std::_Exit(code);
#endif
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    bool windowed = false;
    try {
        const app::Options options = app::ParseCommandLine({argv + 1, argv + argc});
        windowed = options.PlayerFacing();
        if (options.help) {
            std::cout << app::Usage();
            return app::kExitOk;
        }
        if (options.version) {
            std::cout << app::VersionLine() << "\n";
            return app::kExitOk;
        }
        return Leave(Run(options));
    } catch (const app::CommandLineError& e) {
        return Complain(e.what(), app::kExitUsage);
    } catch (const app::InputScriptError& e) {
        return ComplainWindowed(windowed, e.what(), app::kExitUsage);
    } catch (const app::StartupError& e) {
        return ComplainWindowed(windowed, e.what(), app::kExitUsage);
    } catch (const platform::FolderInUse& e) {
        if (windowed) app::ShowFailure(std::string("Mumbo is already running.\n\n") + e.what());
        return Complain(e.what(), app::kExitIo);
    } catch (const platform::IoError& e) {
        return ComplainWindowed(windowed, e.what(), app::kExitIo);
    } catch (const platform::AssetError& e) {
        return ComplainWindowed(windowed, e.what(), app::kExitBadAsset);
    } catch (const std::exception& e) {
        return ComplainWindowed(windowed, std::string("stopped: ") + e.what(), app::kExitFailed);
    }
}
