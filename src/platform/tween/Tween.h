#pragma once
// Tweens: values that move from where they are to where they are told over a time, with an ease, loops,
// a delay, a clock and a completion callback; sequences that chain them. Game code makes them with the
// functions in `tween::` and keeps the returned handles, which are safe to hold for ever: a handle to a
// finished or killed tween (or to a tween of a world that has gone) is simply inactive.
//
//     tween::Scale(img, Vector3{1.2f, 0.8f, 1}, 0.1f).SetLoops(2, LoopType::Yoyo);
//     tween::MoveY(transform(), transform().position().y - 4, 1).OnComplete([this] { Land(); });
//
// Timing rules:
// - A tween begins after its delay, and reads the value it starts from at that moment, so "to my scale
//   plus 0.05" and relative tweens start from whatever the value is then.
// - A tween made during a frame takes its first step in the next frame's tween phase, never in the frame
//   that made it: that frame's delta is time that passed before the tween existed. A tween of 0.5 s made
//   in an Update therefore finishes 30 frames of 1/60 s later, like Invoke(..., 0.5).
// - A tween on a transform dies quietly, with no callback, once its object is destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {

/// How a tween's progress through one loop is shaped. The default of every tween is OutQuad.
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
};

/// The eased value of progress `t` (0..1 in, 0 at 0 and exactly 1 at 1; Back and Elastic overshoot between).
float EaseValue(Ease ease, float t);
/// An ease by its name as designers write it ("OutQuad"), or nothing.
std::optional<Ease> EaseFromName(std::string_view name);

/// Restart: every loop runs from the start to the end. Yoyo: loops alternate there and back.
enum class LoopType : std::uint8_t { Restart, Yoyo };

/// Normal: scaled time. Independent: real time, also while the time scale is 0. Manual: only its sequence
/// or TweenSystem::ManualUpdate advances it.
enum class UpdateType : std::uint8_t { Normal, Independent, Manual };

namespace detail {
class TweenCore;
class TweenPool;

/// Which slot of which pool, and which use of that slot: a finished tween's slot is reused with a new
/// generation, so an old handle no longer matches.
struct TweenRef {
    std::weak_ptr<TweenPool> pool;
    TweenCore* core = nullptr;
    std::uint32_t generation = 0;
    /// The live tween, or nullptr once it has finished, been killed, lost its object or its world.
    TweenCore* Get() const;
};

/// The settings shared by tweens and sequences. Each returns the handle for chaining; on an inactive
/// handle they do nothing.
template <class Self>
class TweenControls {
  public:
    /// The curve it runs along (OutQuad unless set).
    Self& SetEase(Ease ease);
    /// `loops` runs (-1: endless). With Yoyo, 2 loops go there and back.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Seconds (on the tween's own clock) before it begins.
    Self& SetDelay(float seconds);
    /// Which clock drives it: scaled time, real time, or only ManualUpdate.
    Self& SetUpdate(UpdateType type);
    /// The end value is an offset added to the value the tween starts from.
    Self& SetRelative(bool relative = true);
    /// What tween::Kill(target) matches. A tween of a transform starts with its transform as target.
    Self& SetTarget(const void* id);
    /// A transform as target: what tween::Kill(transform) matches.
    Self& SetTarget(const Transform& transform) { return SetTargetLinked(&transform, nullptr); }
    /// A scene object or component as target: the tween also dies quietly when it is destroyed (unless it
    /// already follows the life of the transform it drives).
    template <class T>
    requires std::is_base_of_v<Lifetime, T> Self& SetTarget(const T& target) {
        if constexpr (std::is_base_of_v<SceneObject, T>)
            return SetTargetLinked(&target.transform, &target.LifeToken());
        else
            return SetTargetLinked(&target, &target.LifeToken());
    }
    /// The same for a pointer; nullptr clears the target.
    template <class T>
    requires std::is_base_of_v<Lifetime, T> Self& SetTarget(const T* target) {
        return target ? SetTarget(*target) : SetTarget(static_cast<const void*>(nullptr));
    }
    /// Called once when it completes (also when killed with completing), in the tween phase of the frame.
    Self& OnComplete(std::function<void()> callback);
    /// A paused tween keeps its place and time. Inside a sequence only the sequence's own pause counts.
    Self& Pause();
    /// Goes on from where it was paused.
    Self& Play();

    /// Stops it now. With `complete`, it first jumps to its end (for an endless one, the end of its current
    /// loop) and its OnComplete runs before Kill returns; without, it stays where it is and nothing more
    /// happens.
    void Kill(bool complete = false);
    /// Not yet finished or killed, and its object still there (a tween waiting for its delay is active).
    bool IsActive() const;
    /// Active and not paused.
    bool IsPlaying() const;

    /// The handle's slot, for sequences taking the tween in.
    const TweenRef& ref() const { return ref_; }

  protected:
    TweenControls() = default;
    explicit TweenControls(TweenRef ref) : ref_(std::move(ref)) {}
    Self& SetTargetLinked(const void* id, const std::shared_ptr<Life>* life);
    TweenRef ref_;
};
}  // namespace detail

/// A handle to one tween of one value.
class Tween : public detail::TweenControls<Tween> {
  public:
    Tween() = default;
    /// A handle to the tween in `ref`'s slot.
    explicit Tween(detail::TweenRef ref) : TweenControls(std::move(ref)) {}
};

/// A timeline of tweens and callbacks played as one. The tweens put into it are driven only by it,
/// whatever their own update setting; it begins each one when its time comes (reading its start value
/// then), so a tween appended after another starts from where the first one left the value.
/// Killing a sequence kills its tweens; a sequence dies quietly once the object of any of its tweens goes.
class Sequence : public detail::TweenControls<Sequence> {
  public:
    Sequence() = default;
    /// A handle to the sequence in `ref`'s slot.
    explicit Sequence(detail::TweenRef ref) : TweenControls(std::move(ref)) {}

    /// After everything so far. An endless tween plays one loop inside a sequence.
    Sequence& Append(const Tween& tween) { return Place(tween.ref(), Where::End, 0); }
    /// A nested sequence after everything so far.
    Sequence& Append(const Sequence& sequence) { return Place(sequence.ref(), Where::End, 0); }
    /// At the same time as the last one appended, joined or inserted.
    Sequence& Join(const Tween& tween) { return Place(tween.ref(), Where::WithLast, 0); }
    /// A nested sequence at the same time as the last one placed.
    Sequence& Join(const Sequence& sequence) { return Place(sequence.ref(), Where::WithLast, 0); }
    /// At `seconds` from the start of the sequence.
    Sequence& Insert(float seconds, const Tween& tween) { return Place(tween.ref(), Where::At, seconds); }
    /// A nested sequence at `seconds` from the start.
    Sequence& Insert(float seconds, const Sequence& sequence) {
        return Place(sequence.ref(), Where::At, seconds);
    }
    /// A pause of `seconds` after everything so far.
    Sequence& AppendInterval(float seconds);
    /// Called when the play head passes its place going forward (also when killed with completing).
    Sequence& AppendCallback(std::function<void()> callback);
    /// A callback at `seconds` from the start, called when the play head passes it going forward.
    Sequence& InsertCallback(float seconds, std::function<void()> callback);

  private:
    enum class Where { End, WithLast, At };
    Sequence& Place(const detail::TweenRef& child, Where where, float seconds);
};

namespace tween {
// Transforms. Moves and rotations in world space unless named Local; scale is always the local scale.
Tween Move(Transform& transform, Vector3 to, float seconds);
Tween MoveX(Transform& transform, float to, float seconds);
Tween MoveY(Transform& transform, float to, float seconds);
Tween LocalMove(Transform& transform, Vector3 to, float seconds);
Tween LocalMoveX(Transform& transform, float to, float seconds);
Tween LocalMoveY(Transform& transform, float to, float seconds);
Tween Scale(Transform& transform, Vector3 to, float seconds);
Tween Scale(Transform& transform, float uniform, float seconds);
/// Degrees about the forward axis.
Tween Rotate(Transform& transform, float degrees, float seconds);
Tween LocalRotate(Transform& transform, float degrees, float seconds);

/// Shakes the local position in the x-y plane around where it is when the shake begins: `vibrato` new
/// offsets a second, each up to `strength` units away and pointing within `randomness` degrees of the
/// opposite of the last one, shrinking towards the end with `fadeOut`; `snapping` rounds to whole units.
/// When it completes the transform stands exactly where it began.
Tween ShakePosition(Transform& transform, float seconds, float strength = 1, int vibrato = 10,
                    float randomness = 90, bool snapping = false, bool fadeOut = true);

// Any value, through a getter and a setter (interface fades, fills, volumes). Such a tween is tied to
// no object unless SetTarget gives it one; tweens tied to no object end with their scene.
Tween To(std::function<float()> get, std::function<void(float)> set, float to, float seconds);
Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float seconds);
Tween To(std::function<Color()> get, std::function<void(Color)> set, Color to, float seconds);
// The same from a given start value, when there is nothing to read it from.
Tween FromTo(std::function<void(float)> set, float from, float to, float seconds);
Tween FromTo(std::function<void(Vector3)> set, Vector3 from, Vector3 to, float seconds);
Tween FromTo(std::function<void(Color)> set, Color from, Color to, float seconds);

/// An empty sequence, on scaled time.
Sequence NewSequence();

/// Kills every tween and sequence whose target is `target` (and every sequence holding one), as
/// Tween::Kill does. Returns how many were killed.
int Kill(const void* target, bool complete = false);
int Kill(const Transform& target, bool complete = false);
/// An object's tweens are those of its transform.
int Kill(const SceneObject& target, bool complete = false);
int Kill(const SceneObject* target, bool complete = false);
int KillAll(bool complete = false);
/// Whether any active tween or sequence has this target.
bool IsTweening(const void* target);

/// Makes room in advance for this many tweens and sequences at once (500 and 50 from the start); more
/// than that still works, it only allocates.
void SetCapacity(int tweens, int sequences);
}  // namespace tween

}  // namespace platform
