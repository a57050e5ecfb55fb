#pragma once
// Inside the tween library: the timeline of one tween or one sequence, and the pool that owns them.
// Game code never includes this; it uses Tween.h.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Random.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"

namespace platform::detail {

/// Callbacks reached while stepping, delivered once the stepping is over.
using TweenEvents = std::vector<std::function<void()>>;

/// Up to four floats: a number, a vector or a colour.
struct TweenValue {
    float v[4] = {0, 0, 0, 0};
};

/// Where along its loops a timeline stands: loop index and the fraction of that loop done.
struct LoopPosition {
    long long loop = 0;
    double fraction = 0;
};

class TweenCore;

/// What a timeline is told and where it stands. Every tween and sequence starts from these values, when
/// made and again each time the pool hands it out (TweenCore::Reset).
struct TimelineState {
    bool started = false;  // its delay is over and it has read its start values
    bool paused = false;
    bool relative = false;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    UpdateType update = UpdateType::Normal;
    int loops = 1;
    double duration = 0;  // one loop
    double delay = 0;
    double elapsed = 0;  // on its own clock, delay included
    const void* target = nullptr;
    std::shared_ptr<Life> life;   // the object it dies with; empty when tied to none
    TweenCore* parent = nullptr;  // the sequence driving it
    std::function<void()> onComplete;
};

class TweenCore : public TimelineState {
  public:
    /// A free pool slot, for a sequence or a single tween.
    explicit TweenCore(bool sequence) : isSequence(sequence) {}
    virtual ~TweenCore() = default;

    const bool isSequence;
    std::uint32_t generation = 1;
    bool inUse = false;
    long long createdFrame = 0;

    /// Loops for ever (-1 loops).
    bool Endless() const { return loops < 0; }
    /// Play time after the delay, all loops; only meaningful when not endless.
    double Total() const { return duration * loops; }
    /// How long it occupies a sequence's timeline: delay plus all its loops.
    double Span() const { return delay + (Endless() ? duration : Total()); }
    /// Whether loop number `loop` runs from start to end (a yoyo's odd loops run back).
    bool LoopGoesForward(long long loop) const { return loopType == LoopType::Restart || loop % 2 == 0; }
    /// Which loop `t` seconds after the delay fall in, and how far along it.
    LoopPosition Locate(double t) const;

    /// False once something it writes to is gone: then it must be dropped without touching anything.
    virtual bool TargetAlive() const { return !life || life->alive; }
    /// Reads the values it starts from; called once, when its delay is over.
    virtual void Begin() = 0;
    /// Shows the state at `pos`. Callbacks it passes go to `events`.
    virtual void Show(LoopPosition pos, TweenEvents& events) = 0;
    /// Shows the state `t` seconds after its delay (0 up to Total()).
    void Goto(double t, TweenEvents& events) { Show(Locate(t), events); }
    /// Back to the state it begins with (a sequence restarting or going back over it).
    virtual void Rewind(TweenEvents& events);
    /// A clean slate for its next use from the pool (allocated buffers are kept).
    virtual void Reset();
};

enum class TweenProperty : std::uint8_t {
    Position,
    PositionX,
    PositionY,
    LocalPosition,
    LocalPositionX,
    LocalPositionY,
    LocalScale,
    Rotation,
    LocalRotation,
    Shake,
    Custom,
};

/// What a tween of one value moves and how; back to these values on every Reset.
struct TweenerState {
    TweenProperty property = TweenProperty::Custom;
    int floats = 1;  // how many of from/to's floats are in use
    Transform* transform = nullptr;
    TweenValue from, to;
    std::function<TweenValue()> get;  // Custom only; empty for a given start value
    std::function<void(const TweenValue&)> set;

    struct Shake {
        float strength = 1;
        float randomness = 90;
        int vibrato = 10;
        int segments = 1;
        bool snapping = false;
        bool fadeOut = true;
        std::uint64_t seed = 0;
    } shake;
};

/// One value moving from `from` to `to`.
class Tweener final : public TweenCore, public TweenerState {
  public:
    /// A free slot for a tween of one value.
    Tweener() : TweenCore(false) {}

    void Begin() override;
    void Show(LoopPosition pos, TweenEvents& events) override;
    void Reset() override;

  private:
    TweenValue Read() const;
    void Write(const TweenValue& value);
    void ShowShake(float progress);
    Vector3 ShakeOffset(float progress) const;
};

/// Where a sequence's timeline and play head stand; back to these values on every Reset.
struct SequenceState {
    double lastPlaced = 0;  // where the last appended, joined or inserted one starts
    /// The play head: which loop, and where within it (-1: before the start).
    long long headLoop = 0;
    double head = -1;
};

/// A timeline of tweens and callbacks.
class SequenceCore final : public TweenCore, public SequenceState {
  public:
    /// A free slot for a sequence.
    SequenceCore() : TweenCore(true) {}

    struct Child {
        double at = 0;
        TweenCore* core = nullptr;  // nullptr for a callback
        std::uint32_t generation = 0;
        std::function<void()> call;
        bool touched = false;  // has shown something since the last rewind
        bool done = false;     // shown at its end, its completion reported
    };
    std::vector<Child> children;  // emptied on Reset, its buffer kept

    bool TargetAlive() const override;
    void Begin() override;
    void Show(LoopPosition pos, TweenEvents& events) override;
    void Rewind(TweenEvents& events) override;
    void Reset() override;

  private:
    void MoveHead(double to, TweenEvents& events);
    void Visit(Child& child, double to, bool forward, TweenEvents& events);
};

/// Owns every tween and sequence of a world: pooled slots, the ones in play, and the stepping.
class TweenPool {
  public:
    /// Room for the default number of tweens and sequences.
    TweenPool();

    /// A fresh tween from the pool, in play from `frame`.
    Tweener& NewTweener(long long frame);
    /// A fresh sequence from the pool, in play from `frame` (linear unless eased).
    SequenceCore& NewSequence(long long frame);
    /// Makes sure of this many slots of each kind.
    void Reserve(int tweens, int sequences);

    /// Advances every top-level tween of this clock by `seconds`; those made in `skipFrame` wait.
    void Step(UpdateType clock, double seconds, long long skipFrame, TweenEvents& events);
    /// Drops the stale entries of the list in play.
    void Sweep();
    /// Stops a tween now, see Tween::Kill.
    void Kill(TweenCore& core, bool complete);
    /// Kills every top-level tween with this target; how many.
    int KillMatching(const void* target, bool complete);
    /// Kills every tween and sequence in play; how many.
    int KillAll(bool complete);
    /// Kills, without completing, every tween tied to no object (their setters may point into the scene).
    void KillUntied();
    /// Whether an active tween has this target.
    bool IsTweening(const void* target) const;
    /// Takes `child` out of the list in play and into `sequence`.
    bool Adopt(SequenceCore& sequence, TweenCore& child);
    /// The seed of the next shake, from the pool's own stream.
    std::uint64_t NextShakeSeed() { return shakeSeeds_.NextBits(); }

    /// Runs the callbacks gathered while stepping, in order, and empties the list.
    static void Deliver(TweenEvents& events);

  private:
    struct Entry {
        TweenCore* core;
        std::uint32_t generation;
    };
    void Track(TweenCore& core, long long frame);
    void Advance(TweenCore& core, double seconds, TweenEvents& events);
    void Release(TweenCore& core);
    static bool Matches(const TweenCore& core, const void* target);

    std::deque<Tweener> tweeners_;  // deques: slots never move while handles point at them
    std::deque<SequenceCore> sequences_;
    std::vector<Tweener*> freeTweeners_;
    std::vector<SequenceCore*> freeSequences_;
    std::vector<Entry> playing_;
    RandomGenerator shakeSeeds_{0x5eed5a4eULL};  // private stream: shakes never disturb the game's draws
};

}  // namespace platform::detail
