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
    virtual void Build(World& world) = 0;
    /// Does what is left of the work at once: a load that does not go on in the background.
    void Finish() {
        while (Step() < 1.0f) {
        }
    }
    const SceneEntry& entry() const { return entry_; }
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

    const SceneEntry* Find(int index) const;
    const SceneEntry* Find(const std::string& name) const;
};

struct SceneManager {
    static void Register(int index, const std::string& name, const std::string& file);
    /// Takes effect at the end of the frame. An unknown scene is an error (std::out_of_range).
    static void LoadScene(int index);
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static const SceneEntry& GetActiveScene();
};

}  // namespace platform
