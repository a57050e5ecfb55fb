#pragma once
// Start-up and shutdown of the game around one world: data folder, preference store, random seed, scenes,
// facilities and the first scene; at the end every object goes and the preference store is flushed.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/CommandLine.h"
#include "app/Frontend.h"
#include "app/InputRecorder.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"

namespace app {

/// The window's place, in the settings folder.
constexpr const char* kWindowPlaceFile = "window.json";

/// A headless frame when --dt gives none.
constexpr double kDefaultFrame = 1.0 / 60.0;

/// The program's exit codes.
enum ExitCode : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitBadAsset = 3, kExitIo = 4 };

/// A request that cannot be met (an unknown scene): the message is the line to print, the exit code 2.
class StartupError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Game {
  public:
    explicit Game(Options options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// Chooses and claims the data folder, opens the preference store, seeds the random numbers, registers
    /// the scenes, installs the facilities and builds the first scene. Throws StartupError for an unknown
    /// scene, platform::IoError for an unusable data folder (platform::FolderInUse for one another game
    /// holds), platform::AssetError for a malformed scene.
    void Start();
    /// Runs frames until `frames` have run (none: until the frontend quits); returns how many ran.
    /// `lastPicture` is called in the drawing step of the last of the `frames`, after the frontend drew.
    /// Once the first frame has run and been shown, its end is marked, and so is the end of the last
    /// (see FirstFrameMark.h).
    long long Run(Frontend& frontend, std::optional<long long> frames,
                  const platform::World::Drawing& lastPicture = {});
    /// Runs one frame from `frontend`, calling `picture` in its drawing step after the frontend drew.
    /// Returns false, running nothing, when the player asked to quit. For a caller that is given its
    /// frames one at a time (the browser's page).
    bool Frame(Frontend& frontend, const platform::World::Drawing& picture = {});
    /// Makes what is stored safe when the game is suspended or loses focus: the preference store is
    /// flushed and the session's input so far published as last-run.txt.
    void Suspend();
    /// Lets every object go, ends the recording, writes a save that failed before once more, flushes the
    /// preference store and lets the data folder go. Returns whether everything reached the disk.
    bool Shutdown();
    /// Ends the session's recording: it becomes last-run.txt in the data folder and --record's file.
    /// Returns false (with a line on stderr) when one cannot be written. Later calls do nothing.
    bool SaveRecording();

    /// Whether the game may rest while the player is away: a pause holds the run, or no run goes on.
    static bool MayRest();

    platform::World& world() { return world_; }
    /// The scene the options name (default: build index 0). Throws StartupError.
    const platform::SceneEntry& ChosenScene();

  private:
    void BuildFirstScene(const platform::SceneEntry& entry);
    void StartRecording(unsigned long long seed, const platform::SceneEntry& first);

    Options options_;
    platform::World world_;
    std::unique_ptr<InputRecorder> recorder_;
    bool shutDown_ = false;
    long long framesRun_ = 0;
};

}  // namespace app
