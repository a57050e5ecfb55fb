#pragma once
// Scenes by build index and name, loaded at the end of the frame, or prepared in the background.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class World;

struct SceneEntry {
    int index = -1;
    std::string name;
    std::string file;  // path of the scene file
};

/// A scene being made ready: each Step does a slice of the work; Build creates its objects.
class PreparedScene {
  public:
    virtual ~PreparedScene() = default;
    /// Does the next slice of work and returns the progress so far, 1 when ready to build.
    virtual float Step() = 0;
    /// Creates the scene's objects in `world`; called once Step has reached 1.
    virtual void Build(World& world) = 0;
    /// Does what is left of the work at once: a load that does not go on in the background.
    void Finish() {
        while (Step() < 1.0f) {
        }
    }
    /// Which scene it makes ready.
    const SceneEntry& entry() const { return entry_; }
    /// Names the scene it makes ready (set by whoever asked for it).
    void SetEntry(SceneEntry e) { entry_ = std::move(e); }

  private:
    SceneEntry entry_;
};

/// Knows how to read a scene file; installed by the scene-file loader.
using SceneSource = std::function<std::unique_ptr<PreparedScene>(const SceneEntry&)>;

/// Progress of a background load. Activation held back: progress stops at 0.9 until allowed.
struct AsyncOperation {
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
};

struct SceneManagerState {
    std::vector<SceneEntry> registry;
    SceneSource source;
    SceneEntry active;
    std::optional<SceneEntry> pendingLoad;
    struct Background {
        std::shared_ptr<AsyncOperation> op;
        std::unique_ptr<PreparedScene> prepared;
        float stepProgress = 0;
    };
    std::unique_ptr<Background> background;

    /// The scene registered at a build index, or nullptr.
    const SceneEntry* Find(int index) const;
    /// The scene registered under a name, or nullptr.
    const SceneEntry* Find(const std::string& name) const;
};

struct SceneManager {
    /// Makes a scene known by build index and name, read from `file`; it replaces one of either.
    static void Register(int index, const std::string& name, const std::string& file);
    /// Takes effect at the end of the frame. An unknown scene is an error (std::out_of_range).
    static void LoadScene(int index);
    /// The same, by name.
    static void LoadScene(const std::string& name);
    /// Starts making a scene ready over the next frames; the operation reports progress, and with
    /// activation held stops at 0.9 until allowed, then switches at the end of that frame.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    /// The scene on show.
    static const SceneEntry& GetActiveScene();
};

}  // namespace platform
