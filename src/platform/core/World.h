#pragma once
// The world: every live scene object, the frame loop in its fixed order, time, destruction and
// scene switching. One world is current at a time; the runners and the tests own it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Input.h"
#include "platform/core/Phase.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"

namespace platform {

/// A facility that takes part in the frame: once a frame, in the one phase it names (see Phase.h).
class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    /// The phase it runs in: interface clicks, physics, audio, tweens, services or effects.
    virtual Phase phase() const = 0;
    /// Its work for this frame.
    virtual void Run(World&) = 0;
    /// An object is about to go (either kind of destruction, or a scene unload).
    virtual void OnObjectDestroyed(SceneObject&) {}
    /// The old scene has been unloaded and before the new one is built.
    virtual void OnSceneUnloaded(World&) {}
};

class World {
  public:
    /// An empty world, current from now until another is made or it goes (the one before comes back).
    World();
    /// A world that never becomes the current one: it holds objects no frame ever runs (a template's
    /// built prototype), made and dropped while another world is current.
    struct Detached {};
    explicit World(Detached);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The current world. Game code reaches the engine through it (and through the small static facades).
    static World& Current();
    /// Whether a world exists to be the current one.
    static bool HasCurrent();

    /// Draws the frame (into the window, or a screenshot), after its tweens and before the end of frame.
    using Drawing = std::function<void(World&)>;
    /// Runs one frame in the order of Phase.h; `unscaledDelta` is measured by the runner (capped at 1/3 s
    /// here) and the input already fed. Without `draw` the frame is stepped but not drawn.
    void RunFrame(double unscaledDelta, const Drawing& draw = {});

    // Objects.
    /// A new active object with no components, a root or under `parent`.
    SceneObject& CreateObject(const std::string& name, Transform* parent = nullptr);
    /// Destroyed at the end of this frame: until then it is still present with its position.
    void Destroy(SceneObject& object);
    /// The component goes at the end of this frame; its object stays.
    void Destroy(Component& component);
    /// Gone now: moments delivered, handles gone, lookups no longer find it.
    void DestroyImmediate(SceneObject& object);
    /// The component goes now, its object stays.
    void DestroyImmediate(Component& component);
    /// Kept through scene loads (a root object and its subtree).
    void DontDestroyOnLoad(SceneObject& object);

    /// Roots in creation order.
    std::vector<SceneObject*> Roots() const;
    /// Every live object, parents before children, in hierarchy order.
    std::vector<SceneObject*> AllObjectsInHierarchyOrder() const;
    /// The object at a path of names from a root ("Canvas/Pause/Panel"), or nullptr.
    SceneObject* FindByPath(const std::string& path) const;
    /// The first live T of the whole scene in creation order, of an active object unless asked; or nullptr.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    /// Every live T of the scene in creation order, of active objects unless asked.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    /// The loader creates a tree inactive-to-moments, fills its fields, then calls this to deliver
    /// creation and enabling moments to the whole tree at once.
    void BeginBuilding(SceneObject& object);
    /// Delivers the held Awake and OnEnable moments of the tree under `root`, in creation order.
    void FinishBuilding(SceneObject& root);

    // Facilities.
    /// Installs a facility; it runs in its phase from the next frame (or the rest of this one).
    void AddSystem(std::shared_ptr<WorldSystem> system);
    /// The installed facility of type S, or nullptr.
    template <class S>
    S* FindSystem() const;

    /// The clocks of this world: frame count, delta, time scale.
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    /// What the runner fed for this frame, and what the frame made of it.
    InputState& input() { return input_; }
    /// The registered scenes, the active one and a pending load.
    SceneManagerState& scenes() { return scenes_; }
    /// Frames run so far (1 during the first).
    long long frameCount() const { return time_.frameCount; }

    /// Unloads everything (also objects surviving loads) and frees it; used by tests and at quit.
    void Clear();

    // Used by components and routines.
    /// A delayed call of `owner`'s, due `delay` seconds of scaled time from now.
    void Schedule(Component& owner, MemberKey key, double delay, std::function<void()> call);
    /// Drops `owner`'s pending delayed calls of one member, or of all with `key` nullptr.
    void CancelScheduled(const Component& owner, const MemberKey* key);
    /// Whether `owner` has a pending delayed call of this member.
    bool IsScheduled(const Component& owner, const MemberKey& key) const;
    /// Runs the routine's first step now and keeps it, owned by `owner`, until it ends.
    void StartRoutine(Component& owner, Routine routine);
    /// Ends every routine `owner` owns where it waits.
    void StopRoutines(const Component& owner);
    /// A routine's wait: for the next frame, or `seconds` of scaled or real time.
    void Enqueue(detail::RoutineTask& task, detail::RoutineTask::Wait kind, double seconds);
    /// Takes a component that turned its updates back on into the list, in its place.
    void ListForUpdates(Component& c);

  private:
    friend class SceneObject;
    friend class Component;
    struct PendingCall;
    struct RunningRoutine;

    /// One step of the frame: the world's own, or the systems of a system phase.
    void RunPhase(Phase phase, double unscaledDelta, const Drawing& draw);
    void AdvanceTime(double unscaledDelta);
    void RunSystems(Phase phase);
    void RegisterComponent(Component& c);
    void Activate(Component& c);
    void Deactivate(Component& c);
    void RunStarts();
    void RunUpdates();
    void RunRoutines();
    void RunDelayedCalls();
    /// Resumes a routine; throws on what its step threw.
    static void Resume(detail::RoutineTask& task);
    void EndOfFrame();
    void DestroyNow(SceneObject& object);
    /// `o` and everything under it, in hierarchy order.
    static void CollectTree(SceneObject& o, std::vector<SceneObject*>& out);
    void DestroyComponentNow(Component& c);
    void Bury(SceneObject& object);
    void Compact();
    void SwitchScene(PreparedScene& prepared);

    std::vector<std::unique_ptr<SceneObject>> objects_;  // live, creation order
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Component*> components_;  // creation order; gone ones dropped at the end of the frame
    // The components that want Update, in creation order; gone and resting ones are dropped at the end
    // of a frame that lost any. `updateAt_` is the update step's place in it while the step runs.
    struct Updater {
        long long serial;
        Component* component;
    };
    std::vector<Updater> updaters_;
    size_t updateAt_ = 0;
    bool updating_ = false;
    bool updatersLeft_ = false;
    bool anyGone_ = false;        // a component or an object went this frame
    bool routinesEnded_ = false;  // a routine was stopped
    // No routine waits on time before these; none waits for the next frame unless `nextFrameWaits_`.
    double earliestScaledWake_ = 0;
    double earliestRealtimeWake_ = 0;
    bool nextFrameWaits_ = false;
    std::vector<Ref<Component>> startQueue_;
    std::vector<std::unique_ptr<PendingCall>> calls_;
    std::vector<std::unique_ptr<RunningRoutine>> routines_;
    std::vector<std::shared_ptr<WorldSystem>> systems_;
    long long nextSerial_ = 0;
    long long nextCallSerial_ = 0;
    // Bumped whenever an object is switched on or off or changes parent: cached activeInHierarchy values
    // older than it are worked out again.
    long long hierarchyRevision_ = 0;
    bool anyPendingDestroy_ = false;
    TimeState time_;
    InputState input_;
    SceneManagerState scenes_;
    World* previous_ = nullptr;
    bool detached_ = false;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (Component* c : components_)
        if (c->IsAlive() && (includeInactive || c->gameObject().activeInHierarchy()))
            if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : components_)
        if (c->IsAlive() && (includeInactive || c->gameObject().activeInHierarchy()))
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

template <class S>
S* World::FindSystem() const {
    for (const auto& s : systems_)
        if (auto* t = dynamic_cast<S*>(s.get())) return t;
    return nullptr;
}

// Free functions in the engine's own words, for game code.
/// The object goes at the end of this frame (see World::Destroy).
inline void Destroy(SceneObject& o) {
    o.world().Destroy(o);
}
/// The object goes now (see World::DestroyImmediate).
inline void DestroyImmediate(SceneObject& o) {
    o.world().DestroyImmediate(o);
}
/// The object is kept through scene loads.
inline void DontDestroyOnLoad(SceneObject& o) {
    o.world().DontDestroyOnLoad(o);
}
/// The first live T of the current world's active objects, or nullptr.
template <class T>
T* FindObjectOfType() {
    return World::Current().FindObjectOfType<T>();
}

}  // namespace platform
