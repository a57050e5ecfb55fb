/*
 * Provides the easing curves, the chainable handles and the functions that make tweens. A maker
 * takes a core from the world's pool, fills it in and returns a light handle with a pointer and a
 * generation number. Each later call on the handle checks through TweenRef::Get that the core is
 * still the same live tween, and quietly does nothing if it isn't. Sequences take over child
 * tweens from the same pool and keep a running duration and last start time to place the next one.
 * Stepping the tweens is left to TweenSystem and its pool.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"

namespace platform {

// ---- Eases --------------------------------------------------------------------------------------

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // the usual overshoot: about 10 % past the end
// The in-out curve halves each side, so it needs a stronger pull: about 20 % overshoot before
// halving, 10 % after.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2 * kPi / 3;  // one period per third of the loop

float OutBounce(float t) {
    // Four falling arcs, each bounce a quarter as high as the one before.
    constexpr float n = 7.5625f, d = 2.75f;
    // As n is d squared, the arcs meet at exactly 1. The first ends there at t = 1 / d, and the
    // second starts at 0.25 + 0.75.
    auto arc = [](float x, float top) { return n * x * x + top; };
    if (t < 1 / d) return arc(t, 0);
    if (t < 2 / d) return arc(t - 1.5f / d, 0.75f);
    if (t < 2.5f / d) return arc(t - 2.25f / d, 0.9375f);
    return arc(t - 2.625f / d, 0.984375f);
}

// Expects t strictly between 0 and 1, which EaseValue sees to. Out curves are mostly the In curve
// mirrored through u, and Back and Elastic leave the 0 to 1 range on purpose.
float Curve(Ease ease, float t) {
    const float u = 1 - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(kPi * t)) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - u * u;
        case Ease::InOutQuad:
            // The halves mirror each other: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
        case Ease::InBack:
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack:
            return 1 - u * u * ((kBack + 1) * u - kBack);
        case Ease::InOutBack: {
            // Each half runs its own full curve, so s goes from 0 to 1 in the first half and r
            // from 1 to 0 in the second.
            const float s = 2 * t, r = 2 * u;
            return t < 0.5f ? s * s * ((kBackInOut + 1) * s - kBackInOut) / 2
                            : 1 - r * r * ((kBackInOut + 1) * r - kBackInOut) / 2;
        }
        case Ease::InBounce:
            return 1 - OutBounce(u);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::InElastic:
            return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * kElastic);
        case Ease::OutElastic:
            return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * kElastic) + 1;
        case Ease::InOutElastic: {
            const float k = 2 * kPi / 4.5f;
            // Both halves give 0.5 at t = 0.5, where the sine's angle is minus a quarter turn, so
            // the curve has no jump.
            return t < 0.5f ? -std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * k) / 2
                            : std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * k) / 2 + 1;
        }
    }
    // Reached only by a value that no case names, which then moves linearly.
    return t;
}

struct EaseName {
    const char* name;
    Ease ease;
};
// An ease left out of this table still works in code but can't be found by name.
constexpr EaseName kEaseNames[] = {
    {"Linear", Ease::Linear},
    {"InSine", Ease::InSine},
    {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},
    {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic},
    {"InBack", Ease::InBack},
    {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},
    {"InBounce", Ease::InBounce},
    {"OutBounce", Ease::OutBounce},
    {"InOutBounce", Ease::InOutBounce},
    {"InElastic", Ease::InElastic},
    {"OutElastic", Ease::OutElastic},
    {"InOutElastic", Ease::InOutElastic},
};
}  // namespace

// The negated test also sends a NaN to 0. Without the pins InElastic would start slightly below 0,
// at about -0.0005.
float EaseValue(Ease ease, float t) {
    // The ends are pinned, so every tween lands exactly on its end value.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return Curve(ease, t);
}

// Names must match exactly, case included.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (const EaseName& e : kEaseNames)
        if (name == e.name) return e.ease;
    return std::nullopt;
}

// ---- Handles ------------------------------------------------------------------------------------

namespace detail {

// The pool is checked first, because the raw core pointer means nothing once the pool has gone.
// The generation then tells a reused core from the original: a handle made at generation 3 reads
// as dead when the core is at 4.
TweenCore* TweenRef::Get() const {
    if (!core || pool.expired()) return nullptr;
    // A tween whose object is gone reads as finished at once, not only after the next step drops it.
    return core->inUse && core->generation == generation && core->TargetAlive() ? core : nullptr;
}

// Like the setters below, leaves a finished tween alone and returns the handle itself, so a chain
// of calls carries on either way.
template <class Self>
Self& TweenControls<Self>::SetEase(Ease ease) {
    if (TweenCore* c = ref_.Get()) c->ease = ease;
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::SetLoops(int loops, LoopType type) {
    if (TweenCore* c = ref_.Get()) {
        // Negative means endless, except inside a sequence, where the tween plays once because an
        // endless child would have no finite length. Zero is raised to 1.
        c->loops = loops < 0 ? (c->parent ? 1 : -1) : std::max(1, loops);
        c->loopType = type;
    }
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::SetDelay(float seconds) {
    if (TweenCore* c = ref_.Get()) c->delay = std::max(0.0f, seconds);
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::SetUpdate(UpdateType type) {
    if (TweenCore* c = ref_.Get()) c->update = type;
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::SetRelative(bool relative) {
    if (TweenCore* c = ref_.Get()) c->relative = relative;
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::SetTarget(const void* id) {
    if (TweenCore* c = ref_.Get()) c->target = id;
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::SetTargetLinked(const void* id, const std::shared_ptr<Life>* life) {
    if (TweenCore* c = ref_.Get()) {
        c->target = id;
        // A life that is already linked stays, so a transform's tween remains tied to its own
        // object even when its target id changes.
        if (life && !c->life) c->life = *life;
    }
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::OnComplete(std::function<void()> callback) {
    if (TweenCore* c = ref_.Get()) c->onComplete = std::move(callback);
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::Pause() {
    if (TweenCore* c = ref_.Get()) c->paused = true;
    return static_cast<Self&>(*this);
}

template <class Self>
Self& TweenControls<Self>::Play() {
    if (TweenCore* c = ref_.Get()) c->paused = false;
    return static_cast<Self&>(*this);
}

template <class Self>
void TweenControls<Self>::Kill(bool complete) {
    TweenCore* c = ref_.Get();
    if (!c) return;
    // Get has just found the pool there, so the lock succeeds.
    const std::shared_ptr<TweenPool> pool = ref_.pool.lock();  // held: a callback may end the world's tweens
    pool->Kill(*c, complete);
}

template <class Self>
bool TweenControls<Self>::IsActive() const {
    return ref_.Get() != nullptr;
}

template <class Self>
bool TweenControls<Self>::IsPlaying() const {
    // Only the paused flag is looked at, so a tween waiting out its delay counts as playing.
    const TweenCore* c = ref_.Get();
    return c && !c->paused;
}

// The member templates are defined in this file only, so both handle types must be instantiated
// here for other files to link.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

}  // namespace detail

// ---- Sequences ----------------------------------------------------------------------------------

Sequence& Sequence::Place(const detail::TweenRef& child, Where where, float seconds) {
    auto* seq = static_cast<detail::SequenceCore*>(ref_.Get());
    detail::TweenCore* core = child.Get();
    const auto pool = ref_.pool.lock();
    // Adopt comes last, so it is tried only when both handles are live and share a pool. A refusal
    // leaves the sequence as it was.
    if (!seq || !core || pool != child.pool.lock() || !pool->Adopt(*seq, *core)) return *this;
    // WithLast uses the start of the last placed item, not its end. After appending 1 s and 0.5 s,
    // a 2 s child placed with the last starts at 1 and stretches the duration from 1.5 to 3.
    const double at = where == Where::End        ? seq->duration
                      : where == Where::WithLast ? seq->lastPlaced
                                                 : std::max(0.0f, seconds);
    // The generation is stored with the pointer, so a reused core can be told from this child.
    seq->children.push_back({at, core, core->generation, nullptr});
    seq->lastPlaced = at;
    // A child that fits inside the present length must not shorten the sequence.
    seq->duration = std::max(seq->duration, at + core->Span());
    return *this;
}

// Only the end moves. The last start time stays, so a child placed with the last still joins the
// item before the gap.
Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* seq = static_cast<detail::SequenceCore*>(ref_.Get())) seq->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto* seq = static_cast<detail::SequenceCore*>(ref_.Get()))
        InsertCallback(static_cast<float>(seq->duration), std::move(callback));
    return *this;
}

// A callback takes no time but counts as the last item placed, so a child placed with the last
// starts at the callback's time. An empty callback is ignored.
Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
    auto* seq = static_cast<detail::SequenceCore*>(ref_.Get());
    if (!seq || !callback) return *this;
    const double at = std::max(0.0f, seconds);
    seq->children.push_back({at, nullptr, 0, std::move(callback)});
    seq->lastPlaced = at;
    seq->duration = std::max(seq->duration, at);
    return *this;
}

// ---- Making tweens ------------------------------------------------------------------------------

namespace tween {
namespace {
using detail::TweenProperty;
using detail::TweenValue;

// Each value type travels as four floats, with zeros in those it doesn't use.
TweenValue Pack(float f) {
    return {{f, 0, 0, 0}};
}
TweenValue Pack(Vector3 v) {
    return {{v.x, v.y, v.z, 0}};
}
TweenValue Pack(Color c) {
    return {{c.r, c.g, c.b, c.a}};
}
template <class T>
T Unpack(const TweenValue& v) {
    if constexpr (std::is_same_v<T, float>) return v.v[0];
    if constexpr (std::is_same_v<T, Vector3>) return {v.v[0], v.v[1], v.v[2]};
    if constexpr (std::is_same_v<T, Color>) return {v.v[0], v.v[1], v.v[2], v.v[3]};
}
// Must agree with Pack and Unpack on how many of the four floats count.
template <class T>
constexpr int kFloats = std::is_same_v<T, float>     ? 1
                        : std::is_same_v<T, Vector3> ? 3
                                                     : 4;

// Copies the core's present generation, which is what lets the handle go stale later.
Tween Handle(TweenSystem& system, detail::TweenCore& core) {
    return Tween(detail::TweenRef{system.pool(), &core, core.generation});
}

detail::Tweener& NewTweener(World& world, TweenSystem*& system) {
    system = &TweenSystem::Of(world);
    return system->pool()->NewTweener(world.frameCount());
}

Tween OnTransform(Transform& t, TweenProperty property, int floats, TweenValue to, float seconds) {
    TweenSystem* system = nullptr;
    detail::Tweener& c = NewTweener(t.gameObject().world(), system);
    c.property = property;
    c.floats = floats;
    c.transform = &t;
    // The transform's address is the id that the Kill overloads for transforms and objects search
    // by.
    c.target = &t;
    // Ties the tween to the object's life, so its handles read as finished once the object is
    // gone.
    c.life = t.gameObject().LifeToken();
    c.to = to;
    c.duration = std::max(0.0f, seconds);
    return Handle(*system, c);
}

// Runs in the current world and links no object's life. If the functions capture something that
// may go first, the caller must link or kill the tween.
template <class T>
Tween Custom(std::function<T()> get, std::function<void(T)> set, const T* from, T to, float seconds) {
    TweenSystem* system = nullptr;
    detail::Tweener& c = NewTweener(World::Current(), system);
    c.property = TweenProperty::Custom;
    c.floats = kFloats<T>;
    if (get) c.get = [get = std::move(get)] { return Pack(get()); };
    if (set) c.set = [set = std::move(set)](const TweenValue& v) { set(Unpack<T>(v)); };
    // The pointer is only read during this call, so FromTo may pass the address of its own
    // parameter.
    if (from) c.from = Pack(*from);
    c.to = Pack(to);
    c.duration = std::max(0.0f, seconds);
    return Handle(*system, c);
}

// May return null, which the callers take to mean that nothing is there to kill or find.
TweenSystem* Existing(World& world) {
    return world.FindSystem<TweenSystem>();
}
}  // namespace

Tween Move(Transform& t, Vector3 to, float s) {
    return OnTransform(t, TweenProperty::Position, 3, Pack(to), s);
}
Tween MoveX(Transform& t, float to, float s) {
    return OnTransform(t, TweenProperty::PositionX, 1, Pack(to), s);
}
Tween MoveY(Transform& t, float to, float s) {
    return OnTransform(t, TweenProperty::PositionY, 1, Pack(to), s);
}
Tween LocalMove(Transform& t, Vector3 to, float s) {
    return OnTransform(t, TweenProperty::LocalPosition, 3, Pack(to), s);
}
Tween LocalMoveX(Transform& t, float to, float s) {
    return OnTransform(t, TweenProperty::LocalPositionX, 1, Pack(to), s);
}
Tween LocalMoveY(Transform& t, float to, float s) {
    return OnTransform(t, TweenProperty::LocalPositionY, 1, Pack(to), s);
}
Tween Scale(Transform& t, Vector3 to, float s) {
    return OnTransform(t, TweenProperty::LocalScale, 3, Pack(to), s);
}
Tween Scale(Transform& t, float uniform, float s) {
    return Scale(t, Vector3::Uniform(uniform), s);
}
Tween Rotate(Transform& t, float degrees, float s) {
    return OnTransform(t, TweenProperty::Rotation, 1, Pack(degrees), s);
}
Tween LocalRotate(Transform& t, float degrees, float s) {
    return OnTransform(t, TweenProperty::LocalRotation, 1, Pack(degrees), s);
}

Tween ShakePosition(Transform& t, float seconds, float strength, int vibrato, float randomness, bool snapping,
                    bool fadeOut) {
    Tween made = OnTransform(t, TweenProperty::Shake, 3, {}, seconds);
    // The object has to be alive here, since Get gives null for a dead target and the result is
    // used at once.
    auto& c = static_cast<detail::Tweener&>(*made.ref().Get());
    c.shake.strength = strength;
    c.shake.vibrato = vibrato;
    c.shake.randomness = std::clamp(randomness, 0.0f, 180.0f);
    c.shake.snapping = snapping;
    c.shake.fadeOut = fadeOut;
    // Drawn from the pool of the transform's own world, the same pool that made the tween.
    c.shake.seed = TweenSystem::Of(t.gameObject().world()).pool()->NextShakeSeed();
    c.ease = Ease::Linear;  // keeps `vibrato` changes a second evenly spread
    return made;
}

Tween To(std::function<float()> get, std::function<void(float)> set, float to, float seconds) {
    return Custom<float>(std::move(get), std::move(set), nullptr, to, seconds);
}
Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float seconds) {
    return Custom<Vector3>(std::move(get), std::move(set), nullptr, to, seconds);
}
Tween To(std::function<Color()> get, std::function<void(Color)> set, Color to, float seconds) {
    return Custom<Color>(std::move(get), std::move(set), nullptr, to, seconds);
}
Tween FromTo(std::function<void(float)> set, float from, float to, float seconds) {
    return Custom<float>(nullptr, std::move(set), &from, to, seconds);
}
Tween FromTo(std::function<void(Vector3)> set, Vector3 from, Vector3 to, float seconds) {
    return Custom<Vector3>(nullptr, std::move(set), &from, to, seconds);
}
Tween FromTo(std::function<void(Color)> set, Color from, Color to, float seconds) {
    return Custom<Color>(nullptr, std::move(set), &from, to, seconds);
}

Sequence NewSequence() {
    World& world = World::Current();
    TweenSystem& system = TweenSystem::Of(world);
    detail::SequenceCore& c = system.pool()->NewSequence(world.frameCount());
    return Sequence(detail::TweenRef{system.pool(), &c, c.generation});
}

// Searches the current world only, as a bare address doesn't tell which world it belongs to.
int Kill(const void* target, bool complete) {
    TweenSystem* system = Existing(World::Current());
    return system ? system->Kill(target, complete) : 0;
}

// Asks the transform's own world, which need not be the current one.
int Kill(const Transform& target, bool complete) {
    TweenSystem* system = Existing(target.gameObject().world());
    return system ? system->Kill(&target, complete) : 0;
}

// Transform tweens are filed under the transform's address, so the object's own address would not
// find them.
int Kill(const SceneObject& target, bool complete) {
    return Kill(target.transform, complete);
}

// Without this overload an object pointer would turn into a plain address and match no transform
// tween.
int Kill(const SceneObject* target, bool complete) {
    return target ? Kill(*target, complete) : 0;
}

int KillAll(bool complete) {
    TweenSystem* system = Existing(World::Current());
    return system ? system->KillAll(complete) : 0;
}

bool IsTweening(const void* target) {
    const TweenSystem* system = Existing(World::Current());
    return system && system->IsTweening(target);
}

// Goes through Of rather than Existing, so there is no null case to handle here.
void SetCapacity(int tweens, int sequences) {
    TweenSystem::Of(World::Current()).SetCapacity(tweens, sequences);
}

}  // namespace tween
}  // namespace platform
