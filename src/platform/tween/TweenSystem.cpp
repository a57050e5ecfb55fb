/*
 * Keeps tweens and sequences in reusable slots and moves them along their timelines by the seconds
 * handed in. A slot goes from the free list into the list in play when made and returns to the
 * free list on release, when its generation changes. List entries carry the generation they were
 * made with, so each loop compares the two before using a slot. Stepping only collects completion
 * callbacks; they run after it, so game code that makes or kills tweens there does not disturb the
 * loop. TweenSystem feeds the pool scaled, real or manual time and sweeps stale entries once a
 * frame.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <climits>

namespace platform {

MUMBO_SYSTEM(TweenSystem);

namespace detail {

// ---- The pool -----------------------------------------------------------------------------------

TweenPool::TweenPool() {
    Reserve(TweenSystem::kDefaultTweens, TweenSystem::kDefaultSequences);
}

// The counts are totals of slots, free and in use together, and slots are never given back. With
// 500 tweeners in place, asking for 100 does nothing and asking for 600 adds 100.
void TweenPool::Reserve(int tweens, int sequences) {
    while (static_cast<int>(tweeners_.size()) < tweens) freeTweeners_.push_back(&tweeners_.emplace_back());
    while (static_cast<int>(sequences_.size()) < sequences)
        freeSequences_.push_back(&sequences_.emplace_back());
    playing_.reserve(tweeners_.size() + sequences_.size());
}

Tweener& TweenPool::NewTweener(long long frame) {
    if (freeTweeners_.empty()) freeTweeners_.push_back(&tweeners_.emplace_back());
    Tweener& t = *freeTweeners_.back();
    freeTweeners_.pop_back();
    // Release leaves the last use's functions in the slot, so the cleaning happens here, before
    // anyone gets hold of it.
    t.Reset();
    Track(t, frame);
    return t;
}

SequenceCore& TweenPool::NewSequence(long long frame) {
    if (freeSequences_.empty()) freeSequences_.push_back(&sequences_.emplace_back());
    SequenceCore& s = *freeSequences_.back();
    freeSequences_.pop_back();
    s.Reset();
    s.ease = Ease::Linear;  // a sequence keeps its tweens' timing unless told otherwise
    Track(s, frame);
    return s;
}

void TweenPool::Track(TweenCore& core, long long frame) {
    core.inUse = true;
    core.createdFrame = frame;
    // The entry keeps a copy of the generation. If that is 1, Release makes the slot's own number
    // 2 and this entry stops matching, even when the slot is soon playing something else.
    playing_.push_back({&core, core.generation});
}

// Bumping the generation is what makes every handle and list entry of this use stale. The slot's
// functions are only cleared when it is next used: one of them may be running right now.
void TweenPool::Release(TweenCore& core) {
    // A second release would put the slot on the free list twice, and two later tweens would share
    // it.
    if (!core.inUse) return;
    core.inUse = false;
    ++core.generation;
    if (core.isSequence) {
        auto& seq = static_cast<SequenceCore&>(core);
        for (size_t i = 0; i < seq.children.size(); ++i) {
            const SequenceCore::Child& c = seq.children[i];
            // A child that was released earlier has another generation by now, and its slot may
            // belong to an unrelated tween that must stay alone.
            if (c.core && c.core->generation == c.generation) Release(*c.core);
        }
        freeSequences_.push_back(&seq);
    } else {
        freeTweeners_.push_back(&static_cast<Tweener&>(core));
    }
}

void TweenPool::Sweep() {
    std::erase_if(playing_,
                  [](const Entry& e) { return e.core->generation != e.generation || e.core->parent; });
}

// ---- Stepping -----------------------------------------------------------------------------------

void TweenPool::Step(UpdateType clock, double seconds, long long skipFrame, TweenEvents& events) {
    // Only those in play when the step began; entries are copied, the list may grow meanwhile.
    const size_t count = playing_.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry e = playing_[i];
        TweenCore& c = *e.core;
        // A tween with a parent is driven by its sequence; stepping it here too would advance it
        // twice.
        if (c.generation != e.generation || c.parent || c.update != clock || c.createdFrame == skipFrame)
            continue;
        if (!c.TargetAlive()) {
            Release(c);  // its object is gone: drop it without a look at it
            continue;
        }
        Advance(c, seconds, events);
    }
}

void TweenPool::Advance(TweenCore& c, double seconds, TweenEvents& events) {
    if (c.paused) return;
    // Time beyond the delay is kept. With a delay of 0.5 and steps of 0.2, the third step reaches
    // 0.6 and the tween starts 0.1 into its play time.
    c.elapsed += seconds;
    if (c.elapsed + Time::kTolerance < c.delay) return;
    const std::uint32_t generation = c.generation;  // a getter or setter may kill it on the way
    if (!c.started) {
        c.started = true;
        c.Begin();
        if (c.generation != generation) return;
    }
    const double t = c.elapsed - c.delay;
    // The tolerance keeps rounding in the summed steps from costing an extra frame; the final
    // state is then shown at exactly Total().
    const bool finished = !c.Endless() && t + Time::kTolerance >= c.Total();
    c.Goto(finished ? c.Total() : t, events);
    if (!finished || c.generation != generation) return;
    // Moved out before the release, because the callback runs later, when the slot may already
    // serve another tween.
    if (c.onComplete) events.push_back(std::move(c.onComplete));
    Release(c);
}

void TweenPool::Deliver(TweenEvents& events) {
    // The size is read anew each round and each call is moved out first, so a callback may append
    // to the list and what it adds still runs.
    for (size_t i = 0; i < events.size(); ++i) {
        std::function<void()> call = std::move(events[i]);
        if (call) call();
    }
    events.clear();
}

// ---- Killing ------------------------------------------------------------------------------------

void TweenPool::Kill(TweenCore& core, bool complete) {
    if (!core.inUse) return;
    // With its object gone a tween cannot be completed, so it is dropped without its callback.
    if (!complete || !core.TargetAlive()) return Release(core);
    const std::uint32_t generation = core.generation;
    TweenEvents events;
    // A tween killed before its delay is over has not read its start values yet, and the end state
    // may depend on them.
    if (!core.started) {
        core.started = true;
        core.Begin();
    }
    if (core.generation == generation) {
        if (core.Endless()) {
            // An endless tween has no total to go to, so it is completed at the end of the loop it
            // is in.
            LoopPosition end = core.Locate(core.elapsed - core.delay);
            end.fraction = 1;
            core.Show(end, events);
        } else {
            core.Goto(core.Total(), events);
        }
    }
    if (core.generation == generation) {
        if (core.onComplete) events.push_back(std::move(core.onComplete));
        Release(core);
    }
    Deliver(events);  // before Kill returns: the caller goes on from the completed state
}

// A sequence matches through its live children at any depth, so killing by a child's target ends
// the whole sequence, counted as one.
bool TweenPool::Matches(const TweenCore& core, const void* target) {
    if (core.target == target) return true;
    if (!core.isSequence) return false;
    for (const auto& c : static_cast<const SequenceCore&>(core).children)
        if (c.core && c.core->generation == c.generation && Matches(*c.core, target)) return true;
    return false;
}

int TweenPool::KillMatching(const void* target, bool complete) {
    int killed = 0;
    const size_t count = playing_.size();  // not those that completion callbacks start
    for (size_t i = 0; i < count; ++i) {
        const Entry e = playing_[i];
        if (e.core->generation != e.generation || e.core->parent || !Matches(*e.core, target)) continue;
        Kill(*e.core, complete);
        ++killed;
    }
    return killed;
}

int TweenPool::KillAll(bool complete) {
    int killed = 0;
    const size_t count = playing_.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry e = playing_[i];
        if (e.core->generation != e.generation || e.core->parent) continue;
        Kill(*e.core, complete);
        ++killed;
    }
    return killed;
}

namespace {
bool Tied(const TweenCore& core) {
    if (core.life) return true;
    if (!core.isSequence) return false;
    for (const auto& c : static_cast<const SequenceCore&>(core).children)
        if (c.core && c.core->generation == c.generation && Tied(*c.core)) return true;
    return false;
}
}  // namespace

void TweenPool::KillUntied() {
    for (size_t i = 0; i < playing_.size(); ++i) {
        const Entry e = playing_[i];
        if (e.core->generation == e.generation && !e.core->parent && !Tied(*e.core)) Release(*e.core);
    }
}

bool TweenPool::IsTweening(const void* target) const {
    for (const Entry& e : playing_)
        if (e.core->generation == e.generation && !e.core->parent && Matches(*e.core, target)) return true;
    return false;
}

bool TweenPool::Adopt(SequenceCore& sequence, TweenCore& child) {
    if (!child.inUse || child.parent || &child == &sequence) return false;
    for (const TweenCore* up = sequence.parent; up; up = up->parent)
        if (up == &child) return false;  // would hold itself
    // The child's entry stays in the list in play until the next Sweep; until then the loops pass
    // over it because it has a parent.
    child.parent = &sequence;
    if (child.Endless()) child.loops = 1;
    return true;
}

}  // namespace detail

// ---- The facility -------------------------------------------------------------------------------

TweenSystem::TweenSystem(const SystemOptions&) : pool_(std::make_shared<detail::TweenPool>()) {}

TweenSystem& TweenSystem::Of(World& world) {
    if (auto* found = world.FindSystem<TweenSystem>()) return *found;
    auto made = std::make_shared<TweenSystem>();
    TweenSystem& system = *made;
    world.AddSystem(std::move(made));
    return system;
}

void TweenSystem::Run(World& world) {
    // Tweens made during this frame wait for the next one (see Tween.h).
    const long long frame = world.frameCount();
    pool_->Step(UpdateType::Normal, world.time().deltaTime, frame, events_);
    pool_->Step(UpdateType::Independent, world.time().unscaledDeltaTime, frame, events_);
    pool_->Sweep();
    detail::TweenEvents due;
    due.swap(events_);  // callbacks may step manual tweens, which collect their own
    detail::TweenPool::Deliver(due);
    // Hands the emptied buffer back, so its capacity serves the next frame.
    if (events_.empty()) events_.swap(due);
}

void TweenSystem::OnSceneUnloaded(World&) {
    pool_->KillUntied();
}

void TweenSystem::ManualUpdate(double seconds) {
    detail::TweenEvents events;
    // No tween is made in frame LLONG_MIN, so even those made in this frame advance.
    pool_->Step(UpdateType::Manual, seconds, LLONG_MIN, events);
    detail::TweenPool::Deliver(events);
}

void TweenSystem::SetCapacity(int tweens, int sequences) {
    pool_->Reserve(tweens, sequences);
}

int TweenSystem::Kill(const void* target, bool complete) {
    return pool_->KillMatching(target, complete);
}

int TweenSystem::KillAll(bool complete) {
    return pool_->KillAll(complete);
}

bool TweenSystem::IsTweening(const void* target) const {
    return pool_->IsTweening(target);
}

}  // namespace platform
