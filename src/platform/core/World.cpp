/*
 * Steps a world of scene objects through a frame, one phase after another, and keeps the records
 * that let game code create, stop and destroy things while it is being run. Components pass from
 * Activate to the start queue, then to the updater list; delayed calls and coroutines wait in
 * lists of their own until their phase finds them due. Destruction marks things gone first, and
 * Compact frees them later, so raw pointers held by a running loop stay readable. EndOfFrame
 * carries out pending destruction, then scene loading, then that clean-up.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/base/AssetError.h"
#include "platform/core/ComponentType.h"

namespace platform {
namespace {
// Worlds nest: the constructor remembers the one before and the destructor puts it back, so they
// must go in the reverse order of their making.
World* gCurrent = nullptr;
// A reference the designer never set (or whose object went) is a fault of the scene or template, not of
// the code: said as one, naming the object, the component and its empty reference fields.
template <class F>
void AsMomentOf(Component* c, F&& moment) {
    try {
        moment();
    } catch (const MissingReference& e) {
        // The moment may have destroyed its own component, and then there is no object left to
        // name: the plain error goes on.
        if (!c || !c->IsAlive()) throw;
        const Component& component = *c;
        const ComponentType* type = ComponentType::Find(std::type_index(typeid(component)));
        if (!type) throw;
        const std::string empty = type->emptyReferences ? type->emptyReferences(*c) : std::string();
        throw AssetError(c->gameObject().Path() + ": " + type->name + ": " +
                         (empty.empty() ? std::string(e.what())
                                        : "field " + empty + " was never set, or its object is gone"));
    }
}
}  // namespace

// A call is marked finished when it runs or is cancelled, and erased only later, because
// RunDelayedCalls holds raw pointers to these records while it works.
struct World::PendingCall {
    Ref<Component> owner;
    MemberKey key;
    std::function<void()> call;
    double due = 0;
    long long serial = 0;
    // A call never runs in the frame that made it, even with no delay.
    long long madeFrame = 0;
    bool finished = false;
};

// Owns the coroutine frame from its first step until the record is erased. `top` is the handle to
// destroy; `task->leaf` is the one to resume, and moves to whichever coroutine waits.
struct World::RunningRoutine {
    Ref<Component> owner;
    std::shared_ptr<detail::RoutineTask> task;
    Routine::Handle top;
    ~RunningRoutine() {
        if (top) top.destroy();
    }
};

World::World() : previous_(gCurrent) {
    gCurrent = this;
}

World::World(Detached) : detached_(true) {}

World::~World() {
    // Objects go while the systems are still installed, since DestroyNow tells each system about
    // every object it removes.
    Clear();
    systems_.clear();
    if (!detached_) gCurrent = previous_;
}

World& World::Current() {
    if (!gCurrent) throw std::logic_error("no world is running");
    return *gCurrent;
}

bool World::HasCurrent() {
    return gCurrent != nullptr;
}

// ---- The frame ----------------------------------------------------------------------------------

void World::RunFrame(double unscaledDelta, const Drawing& draw) {
    // Put the outer world back however the frame ends, also when a moment throws.
    struct CurrentScope {
        World* outer;
        ~CurrentScope() { gCurrent = outer; }
    } scope{gCurrent};
    gCurrent = this;
    // The phases run in the order of their numeric values, so those must run without a gap from 0
    // to kPhaseCount - 1.
    for (int phase = 0; phase < kPhaseCount; ++phase)
        RunPhase(static_cast<Phase>(phase), unscaledDelta, draw);
}

void World::RunPhase(Phase phase, double unscaledDelta, const Drawing& draw) {
    switch (phase) {
        case Phase::Input:
            return input_.BeginFrame();
        case Phase::Time:
            return AdvanceTime(unscaledDelta);
        case Phase::Starts:
            return RunStarts();
        case Phase::Updates:
            return RunUpdates();
        case Phase::Routines:
            return RunRoutines();
        case Phase::DelayedCalls:
            return RunDelayedCalls();
        case Phase::Draw:
            if (draw) draw(*this);
            return;
        case Phase::EndOfFrame:
            EndOfFrame();
            return input_.EndFrame();
        default:
            return RunSystems(phase);
    }
}

// A stall of 0.5 s counts as 1/3 s, and at a time scale of 0.5 adds 1/6 s of scaled time. A
// negative delta counts as 0, so neither clock runs backwards from it.
void World::AdvanceTime(double unscaledDelta) {
    time_.frameCount++;
    time_.unscaledDeltaTime = std::clamp(unscaledDelta, 0.0, Time::kMaxDelta);
    time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += time_.unscaledDeltaTime;
}

void World::RunSystems(Phase phase) {
    // By index: a system may install another (the tween system does, on first use).
    for (size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i]->phase() == phase) systems_[i]->Run(*this);
}

void World::RunStarts() {
    // Only what was waiting when this step began: objects made now start on the next frame.
    std::vector<Ref<Component>> batch;
    // The swap leaves an empty queue for whatever the Start calls below enable. The batch holds
    // Refs, as one Start may destroy a component that comes later.
    batch.swap(startQueue_);
    // Components already gone sort first, as -1, and are skipped below.
    const auto byCreation = [](const Ref<Component>& a, const Ref<Component>& b) {
        const long long sa = a ? a->creationSerial_ : -1, sb = b ? b->creationSerial_ : -1;
        return sa < sb;
    };
    // Mostly queued in creation order already (a whole new tree at once): checking is cheaper than sorting.
    if (!std::is_sorted(batch.begin(), batch.end(), byCreation))
        std::sort(batch.begin(), batch.end(), byCreation);
    for (auto& ref : batch) {
        Component* c = ref.Get();
        if (!c) continue;
        // Cleared before the checks, so that Activate can queue a component again if it is passed
        // over here.
        c->queuedForStart_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;  // queued again at its next enabling
        // Set before the call: a Start that switches its own component off and on must not queue a
        // second Start.
        c->started_ = true;
        AsMomentOf(c, [c] { c->Start(); });
    }
}

void World::RunUpdates() {
    updating_ = true;
    // Resets the flag also when an Update throws; left set, later insertions would go on shifting
    // `updateAt_`.
    struct Done {
        World& w;
        ~Done() { w.updating_ = false; }
    } done{*this};
    for (updateAt_ = 0; updateAt_ < updaters_.size(); ++updateAt_) {
        Component* c = updaters_[updateAt_].component;
        // A component that turned its updates off keeps its place until Compact, because erasing
        // here would shift the list under the loop.
        if (!c->updating_) {
            updatersLeft_ = true;
            continue;
        }
        // The `started_` check keeps a component made during this frame from updating before its
        // Start has run.
        if (c->IsAlive() && c->started_ && c->isActiveAndEnabled()) AsMomentOf(c, [c] { c->Update(); });
    }
}

// Puts the component back by creation serial, so a rest does not change its turn. One that returns
// before Compact has dropped it is still listed and needs no second entry.
void World::ListForUpdates(Component& c) {
    if (c.listedForUpdates_) return;
    c.listedForUpdates_ = true;
    const auto at = std::lower_bound(updaters_.begin(), updaters_.end(), c.creationSerial_,
                                     [](const Updater& u, long long serial) { return u.serial < serial; });
    const auto index = static_cast<size_t>(at - updaters_.begin());
    updaters_.insert(at, {c.creationSerial_, &c});
    // With the step at index 3, an insertion at index 1 moves the running component to 4; the step
    // follows it there, or it would update twice. A component inserted further on still updates
    // this frame.
    if (updating_ && index <= updateAt_) ++updateAt_;
}

// Resumes the routines whose wait is over, next-frame waits before timed ones, then drops the
// ended ones and works out when to look again. With nothing due and nothing stopped it returns
// without walking the list.
void World::RunRoutines() {
    using Wait = detail::RoutineTask::Wait;
    const bool timeDue = time_.time + Time::kTolerance >= earliestScaledWake_ ||
                         time_.unscaledTime + Time::kTolerance >= earliestRealtimeWake_;
    if (!nextFrameWaits_ && !timeDue && !routinesEnded_) return;
    // Routines started by the ones resumed here are added past this count and left for a later
    // frame. The records are held by pointer, so `r` and `t` stay valid while the list grows.
    const size_t count = routines_.size();
    auto resumeWhere = [&](auto due) {
        for (size_t i = 0; i < count && i < routines_.size(); ++i) {
            RunningRoutine& r = *routines_[i];
            detail::RoutineTask& t = *r.task;
            // `readyFrame` keeps a routine to one resume a frame: one resumed by the first pass
            // that then waits 0 seconds is not picked up by the timed pass.
            if (t.cancelled || t.wait == Wait::Done || !r.owner || t.readyFrame > time_.frameCount) continue;
            if (!due(t)) continue;
            // Cleared before resuming, because the routine may set its next wait through Enqueue
            // during the call.
            t.wait = Wait::None;
            AsMomentOf(r.owner.Get(), [&] { Resume(t); });
        }
    };
    if (nextFrameWaits_) {
        nextFrameWaits_ = false;
        resumeWhere([](const detail::RoutineTask& t) { return t.wait == Wait::NextFrame; });
    }
    if (timeDue) {
        resumeWhere([this](const detail::RoutineTask& t) {
            return (t.wait == Wait::Scaled && time_.time + Time::kTolerance >= t.wakeAt) ||
                   (t.wait == Wait::Realtime && time_.unscaledTime + Time::kTolerance >= t.wakeAt);
        });
    }
    routinesEnded_ = false;
    // Erasing destroys the coroutine frames, so it waits until the resumes are over: a routine may
    // have stopped itself.
    std::erase_if(routines_, [](const std::unique_ptr<RunningRoutine>& r) {
        return r->task->cancelled || r->task->wait == Wait::Done || !r->owner;
    });
    // What is still waiting says when the next look is due.
    earliestScaledWake_ = earliestRealtimeWake_ = std::numeric_limits<double>::infinity();
    // With no timed wait left both times stay infinite, and the early return holds until Enqueue
    // lowers one or sets the next-frame flag, or a routine is stopped.
    for (const auto& r : routines_) {
        const detail::RoutineTask& t = *r->task;
        if (t.wait == Wait::NextFrame) nextFrameWaits_ = true;
        if (t.wait == Wait::Scaled) earliestScaledWake_ = std::min(earliestScaledWake_, t.wakeAt);
        if (t.wait == Wait::Realtime) earliestRealtimeWake_ = std::min(earliestRealtimeWake_, t.wakeAt);
    }
}

void World::RunDelayedCalls() {
    // The due calls are gathered first, since a call may schedule others and grow `calls_`. The
    // pointers stay good because each record is allocated on its own and erased only after the
    // loop.
    std::vector<PendingCall*> due;
    for (auto& c : calls_)
        if (!c->finished && c->madeFrame < time_.frameCount && time_.time + Time::kTolerance >= c->due)
            due.push_back(c.get());
    // If one frame passes both 1.95 and 2.0, the call due at 1.95 runs first, whichever was made
    // first; equal times fall back to the order of scheduling.
    std::stable_sort(due.begin(), due.end(), [](const PendingCall* a, const PendingCall* b) {
        return a->due != b->due ? a->due < b->due : a->serial < b->serial;
    });
    for (PendingCall* c : due) {
        if (c->finished || !c->owner) continue;  // cancelled by an earlier call in this step
        // Marked before it runs, so inside the call IsScheduled no longer counts it and the same
        // member can be scheduled afresh.
        c->finished = true;
        AsMomentOf(c->owner.Get(), [c] { c->call(); });
    }
    std::erase_if(calls_, [](const std::unique_ptr<PendingCall>& c) { return c->finished || !c->owner; });
}

void World::EndOfFrame() {
    if (anyPendingDestroy_) {
        // Cleared before the walk: an OnDestroy may mark further objects. Those still ahead go in
        // this pass, and those already passed go at the end of the next frame.
        anyPendingDestroy_ = false;
        for (size_t i = 0; i < objects_.size(); ++i) {
            SceneObject& o = *objects_[i];
            if (o.IsAlive() && o.destroyPending_) DestroyNow(o);
        }
    }
    // A direct load goes first; a background load takes no step in that frame and carries on
    // afterwards.
    if (scenes_.pendingLoad) {
        const SceneEntry entry = *scenes_.pendingLoad;
        // Dropped before loading, so a load that throws is not tried again every frame, and one
        // requested while the scene is built is kept for the next.
        scenes_.pendingLoad.reset();
        if (!scenes_.source) throw std::logic_error("no scene source installed");
        auto prepared = scenes_.source(entry);
        prepared->Finish();
        SwitchScene(*prepared);
    } else if (scenes_.background) {
        auto& bg = *scenes_.background;
        if (bg.stepProgress < 1.0f) {
            try {
                bg.stepProgress = bg.prepared->Step();
            } catch (...) {
                scenes_.background.reset();  // a broken scene is reported once, not every frame
                throw;
            }
        }
        // Half the work shows as 0.45 and a finished one as 0.9; the last tenth stands for the
        // switch itself.
        bg.op->progress = 0.9f * bg.stepProgress;
        if (bg.stepProgress >= 1.0f && bg.op->allowSceneActivation) {
            // Taken out of the state first, so that the prepared scene outlives its Build and a
            // moment run by the switch can start another background load.
            auto keep = std::move(scenes_.background);
            SwitchScene(*keep->prepared);
            keep->op->progress = 1.0f;
            keep->op->isDone = true;
        }
    }
    Compact();
}

void World::SwitchScene(PreparedScene& prepared) {
    // Only roots are looked at, as DestroyNow takes their children along. The size is read anew
    // each time because OnDestroy may create objects.
    for (size_t i = 0; i < objects_.size(); ++i) {
        SceneObject& o = *objects_[i];
        if (o.IsAlive() && !o.transform.parent_ && !o.surviveLoads_) DestroyNow(o);
    }
    // Frees the old scene before the systems are told and the new one is built.
    Compact();
    for (auto& s : systems_) s->OnSceneUnloaded(*this);
    // Set before Build, so that creation moments asking for the active scene get the new one.
    scenes_.active = prepared.entry();
    prepared.Build(*this);
}

// Pointers to gone objects and components dangle after this, so no moment of theirs may still be
// running.
void World::Compact() {
    // Only what changed: the lists are walked when something in them went.
    if (anyGone_ || updatersLeft_) {
        // The lists of raw component pointers are filtered before `objects_` and the component
        // graveyard, since the test reads components that those still own.
        std::erase_if(updaters_, [](const Updater& u) {
            Component& c = *u.component;
            const bool stays = c.IsAlive() && c.updating_;
            c.listedForUpdates_ = stays;
            return !stays;
        });
        updatersLeft_ = false;
    }
    if (anyGone_) {
        anyGone_ = false;
        std::erase_if(components_, [](Component* c) { return !c->IsAlive(); });
        std::erase_if(startQueue_, [](const Ref<Component>& r) { return !r; });
        std::erase_if(routines_, [](const std::unique_ptr<RunningRoutine>& r) { return !r->owner; });
        std::erase_if(calls_, [](const std::unique_ptr<PendingCall>& c) { return !c->owner; });
        std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return !o->IsAlive(); });
    }
    graveyard_.clear();
    componentGraveyard_.clear();
}

void World::Clear() {
    for (size_t i = 0; i < objects_.size(); ++i) {
        SceneObject& o = *objects_[i];
        if (o.IsAlive() && !o.transform.parent_) DestroyNow(o);
    }
    scenes_.background.reset();
    scenes_.pendingLoad.reset();
    Compact();
}

// ---- Objects and components ---------------------------------------------------------------------

SceneObject& World::CreateObject(const std::string& name, Transform* parent) {
    // Each object is allocated on its own, so references to it survive the growth of the list.
    objects_.push_back(std::make_unique<SceneObject>(*this, name));
    SceneObject& o = *objects_.back();
    if (parent) {
        o.transform.parent_ = parent;
        parent->children_.push_back(&o.transform);
    }
    return o;
}

void World::BeginBuilding(SceneObject& object) {
    object.building_ = true;
}

void World::FinishBuilding(SceneObject& root) {
    std::vector<SceneObject*> order;
    CollectTree(root, order);
    // Cleared for the whole tree before the first Awake, which may already reach any object in it.
    for (SceneObject* o : order) o->building_ = false;
    // Creation moments for the whole tree, in hierarchy order, once every field is in place. Each object's
    // list is taken first: a moment may add or destroy components.
    std::vector<Component*> list;
    for (SceneObject* o : order) {
        if (!o->IsAlive() || !o->activeInHierarchy()) continue;
        list.clear();
        // Components destroyed by an earlier moment can still be asked whether they are alive,
        // because their memory is kept until Compact.
        for (auto& c : o->components_) list.push_back(c.get());
        for (Component* c : list)
            if (c->IsAlive() && o->activeInHierarchy()) Activate(*c);
    }
}

void World::CollectTree(SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(&o);
    for (Transform* k : o.transform.children_) CollectTree(*k->owner_, out);
}

void World::RegisterComponent(Component& c) {
    // Serials only grow, so appending keeps `updaters_` sorted, as the binary search in
    // ListForUpdates needs.
    c.creationSerial_ = nextSerial_++;
    components_.push_back(&c);
    if (c.updating_) {
        c.listedForUpdates_ = true;
        updaters_.push_back({c.creationSerial_, &c});
    }
}

// Delivers Awake once in a component's life, then OnEnable if it is on, then queues its Start.
// Each flag is set before its moment, so a moment that leads back here does not repeat it.
void World::Activate(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        AsMomentOf(&c, [&c] { c.Awake(); });
    }
    // Checked after Awake, which may have destroyed the component, switched it off or already
    // caused its OnEnable.
    if (!c.IsAlive() || !c.enabled_ || c.onEnabled_ || !c.gameObject().activeInHierarchy()) return;
    c.onEnabled_ = true;
    AsMomentOf(&c, [&c] { c.OnEnable(); });
    if (c.IsAlive() && !c.started_ && !c.queuedForStart_) {
        c.queuedForStart_ = true;
        startQueue_.emplace_back(&c);
    }
}

// Routines end even if OnEnable was never delivered, while OnDisable runs only to match an earlier
// OnEnable. Delayed calls stay pending.
void World::Deactivate(Component& c) {
    StopRoutines(c);
    if (!c.onEnabled_) return;
    c.onEnabled_ = false;
    c.OnDisable();
}

void World::Destroy(SceneObject& object) {
    if (!object.IsAlive()) return;
    object.destroyPending_ = true;
    anyPendingDestroy_ = true;
}

void World::Destroy(Component& component) {
    // A lone component goes at once but keeps its memory until the frame ends, like an object.
    DestroyImmediate(component);
}

void World::DestroyImmediate(SceneObject& object) {
    if (object.IsAlive()) DestroyNow(object);
}

void World::DestroyImmediate(Component& component) {
    if (component.IsAlive()) DestroyComponentNow(component);
}

void World::DestroyComponentNow(Component& c) {
    // Both moments come before MarkGone, while the component still counts as alive; OnDestroy is
    // owed only to one that had its Awake.
    if (c.onEnabled_) {
        c.onEnabled_ = false;
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    c.MarkGone();
    anyGone_ = true;
    StopRoutines(c);
    CancelScheduled(c, nullptr);
    auto& list = c.owner_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            // The memory moves to the graveyard instead of being freed, as the component may be
            // destroying itself from its own method.
            componentGraveyard_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
}

void World::DestroyNow(SceneObject& object) {
    // Children first, so that a parent's OnDestroy still finds nothing half-alive below it.
    const auto kids = object.transform.children_;
    for (Transform* k : kids)
        if (k->owner_->IsAlive()) DestroyNow(*k->owner_);
    for (auto& s : systems_) s->OnObjectDestroyed(object);
    // Every OnDisable on the object comes before the first OnDestroy, and all components are
    // marked gone together afterwards, so each can still reach its neighbours in these moments.
    for (auto& c : object.components_) {
        if (!c->IsAlive()) continue;
        if (c->onEnabled_) {
            c->onEnabled_ = false;
            c->OnDisable();
        }
    }
    for (auto& c : object.components_)
        if (c->IsAlive() && c->awoken_) c->OnDestroy();
    for (auto& c : object.components_) c->MarkGone();
    object.MarkGone();
    // Routines and delayed calls are not stopped one by one here: their phases skip records whose
    // owner is gone, and Compact erases them.
    anyGone_ = true;
    if (Transform* parent = object.transform.parent_) {
        // Once only, and looked for from the front: a parent going loses its children first to last.
        auto& siblings = parent->children_;
        if (const auto it = std::find(siblings.begin(), siblings.end(), &object.transform);
            it != siblings.end())
            siblings.erase(it);
    }
    object.transform.parent_ = nullptr;
    // Children attached during the moments above are still listed here; they become roots and do
    // not point at a gone parent.
    for (Transform* k : object.transform.children_) k->parent_ = nullptr;
    object.transform.children_.clear();
    ++hierarchyRevision_;
}

void World::DontDestroyOnLoad(SceneObject& object) {
    // The mark goes on the root, the only place SwitchScene looks, so asking for a child keeps its
    // whole tree.
    object.transform.root().owner_->surviveLoads_ = true;
}

std::vector<SceneObject*> World::Roots() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (o->IsAlive() && !o->transform.parent_) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> World::AllObjectsInHierarchyOrder() const {
    std::vector<SceneObject*> out;
    for (SceneObject* r : Roots()) CollectTree(*r, out);
    return out;
}

// "Canvas/Pause/Panel" looks for a root named "Canvas" and asks it for "Pause/Panel". Roots may
// share a name: if one lacks the rest of the path, the search goes on to the next.
SceneObject* World::FindByPath(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (SceneObject* r : Roots()) {
        if (r->name != head) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform.Find(path.substr(slash + 1))) return t->owner_;
    }
    return nullptr;
}

void World::AddSystem(std::shared_ptr<WorldSystem> system) {
    // RunPhase handles those steps itself and would never reach such a system, so it is refused at
    // once.
    if (!IsSystemPhase(system->phase()))
        throw std::logic_error("a system cannot run in a step of the world's own");
    systems_.push_back(std::move(system));
}

// ---- Delayed calls and routines -----------------------------------------------------------------

void World::Schedule(Component& owner, MemberKey key, double delay, std::function<void()> call) {
    auto c = std::make_unique<PendingCall>();
    c->owner = Ref<Component>(&owner);
    c->key = key;
    c->call = std::move(call);
    // At scaled time 2.0 a delay of 0.5 is due at 2.5; a negative delay counts as none.
    c->due = time_.time + std::max(0.0, delay);
    c->serial = nextCallSerial_++;
    c->madeFrame = time_.frameCount;
    calls_.push_back(std::move(c));
}

void World::CancelScheduled(const Component& owner, const MemberKey* key) {
    for (auto& c : calls_)
        if (c->owner.Get() == &owner && (!key || c->key == *key)) c->finished = true;
}

bool World::IsScheduled(const Component& owner, const MemberKey& key) const {
    for (const auto& c : calls_)
        if (!c->finished && c->owner.Get() == &owner && c->key == key) return true;
    return false;
}

void World::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    auto r = std::make_unique<RunningRoutine>();
    r->owner = Ref<Component>(&owner);
    r->task = std::make_shared<detail::RoutineTask>();
    r->task->leaf = h;
    r->top = h;
    // The promise needs its task before the first resume, because a wait in that step reads it in
    // await_suspend.
    h.promise().task = r->task;
    auto task = r->task;
    // Listed before the first step runs, so a routine that stops its owner's routines in that step
    // is found and marked too.
    routines_.push_back(std::move(r));
    AsMomentOf(&owner, [&] { Resume(*task); });  // runs up to its first wait
}

void World::Resume(detail::RoutineTask& task) {
    task.leaf.resume();
    if (task.error) {
        // A routine that threw counts as ended and is not resumed again; the error is taken out of
        // the task as it is passed on.
        task.wait = detail::RoutineTask::Wait::Done;
        std::rethrow_exception(std::exchange(task.error, nullptr));
    }
}

void World::StopRoutines(const Component& owner) {
    // Marked only: a routine may be stopping itself, and its frame must not vanish under it.
    for (auto& r : routines_)
        if (r->owner.Get() == &owner || !r->owner) {
            r->task->cancelled = true;
            routinesEnded_ = true;
        }
}

void World::Enqueue(detail::RoutineTask& task, detail::RoutineTask::Wait kind, double seconds) {
    using Wait = detail::RoutineTask::Wait;
    task.wait = kind;
    // A wait begun in frame 10 ends in frame 11 at the earliest, however short it is.
    task.readyFrame = time_.frameCount + 1;
    // Real-time waits are measured on the unscaled clock and so go on at time scale 0, where
    // scaled ones stand still.
    task.wakeAt = (kind == Wait::Realtime ? time_.unscaledTime : time_.time) + seconds;
    if (kind == Wait::NextFrame) nextFrameWaits_ = true;
    if (kind == Wait::Scaled) earliestScaledWake_ = std::min(earliestScaledWake_, task.wakeAt);
    if (kind == Wait::Realtime) earliestRealtimeWake_ = std::min(earliestRealtimeWake_, task.wakeAt);
}

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    auto& task = *h.promise().task;
    // The coroutine that waits becomes the one to resume, so a nested routine continues where it
    // stopped and not from the outermost one.
    task.leaf = h;
    World::Current().Enqueue(task, kind, seconds);
}

}  // namespace platform
