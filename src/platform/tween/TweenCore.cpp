/*
 * Turns a time on a tween's own clock into values written to a transform or through a setter.
 * Locate splits the time into a loop and a fraction of it, and Show applies direction and ease to
 * such a position. A single tween then blends between its two ends, while a sequence moves a play
 * head, from which Visit works out each child's local time. Begin has to run before the first
 * Show, because it captures the start state. Callbacks met on the way are queued in the events
 * list, whereas custom setters run on the spot.
 */
#include "platform/tween/TweenCore.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {

// ---- Timelines ----------------------------------------------------------------------------------

LoopPosition TweenCore::Locate(double t) const {
    // With a duration of 2, a time of 5 gives n = 2.5, so loop 2 at fraction 0.5. An inner
    // boundary belongs to the next loop: a time of 2 is loop 1 at fraction 0. The end test keeps
    // the final moment in the last loop at fraction 1, and the zero duration test avoids a
    // division by zero.
    const long long last = Endless() ? 0 : loops - 1;
    if (duration <= 0) return {last, 1.0};
    if (!Endless() && t + Time::kTolerance >= Total()) return {last, 1.0};
    const double n = std::max(0.0, t) / duration;
    const double whole = std::floor(n);
    return {static_cast<long long>(whole), n - whole};
}

void TweenCore::Rewind(TweenEvents& events) {
    // A tween that has not begun has no start value to return to. The started flag stays set, so a
    // replay keeps the first start value.
    if (started) Goto(0, events);
}

void TweenCore::Reset() {
    static_cast<TimelineState&>(*this) = TimelineState{};
}

// ---- One value ----------------------------------------------------------------------------------

void Tweener::Reset() {
    TweenCore::Reset();
    static_cast<TweenerState&>(*this) = TweenerState{};
}

TweenValue Tweener::Read() const {
    auto of = [](Vector3 p) { return TweenValue{{p.x, p.y, p.z, 0}}; };
    auto one = [](float f) { return TweenValue{{f, 0, 0, 0}}; };
    switch (property) {
        case TweenProperty::Position:
            return of(transform->position());
        case TweenProperty::PositionX:
            return one(transform->position().x);
        case TweenProperty::PositionY:
            return one(transform->position().y);
        case TweenProperty::LocalPosition:
        case TweenProperty::Shake:
            return of(transform->localPosition);
        case TweenProperty::LocalPositionX:
            return one(transform->localPosition.x);
        case TweenProperty::LocalPositionY:
            return one(transform->localPosition.y);
        case TweenProperty::LocalScale:
            return of(transform->localScale);
        case TweenProperty::Rotation:
            return one(transform->rotation());
        case TweenProperty::LocalRotation:
            return one(transform->localRotation);
        case TweenProperty::Custom:
            // Without a getter the start value already stored in from is handed back, so Begin
            // leaves it unchanged.
            return get ? get() : from;
    }
    return from;
}

void Tweener::Write(const TweenValue& value) {
    const float* v = value.v;
    const Vector3 all{v[0], v[1], v[2]};
    switch (property) {
        case TweenProperty::Position:
            transform->SetPosition(all);
            return;
        case TweenProperty::PositionX: {
            // The position is read again at every step, so y and z keep whatever something else
            // has given them meanwhile.
            Vector3 p = transform->position();
            p.x = v[0];
            transform->SetPosition(p);
            return;
        }
        case TweenProperty::PositionY: {
            Vector3 p = transform->position();
            p.y = v[0];
            transform->SetPosition(p);
            return;
        }
        case TweenProperty::LocalPosition:
        case TweenProperty::Shake:
            transform->localPosition = all;
            return;
        case TweenProperty::LocalPositionX:
            transform->localPosition.x = v[0];
            return;
        case TweenProperty::LocalPositionY:
            transform->localPosition.y = v[0];
            return;
        case TweenProperty::LocalScale:
            transform->localScale = all;
            return;
        case TweenProperty::Rotation:
            transform->SetRotation(v[0]);
            return;
        case TweenProperty::LocalRotation:
            transform->localRotation = v[0];
            return;
        case TweenProperty::Custom:
            if (set) set(value);
            return;
    }
}

void Tweener::Begin() {
    from = Read();
    if (property == TweenProperty::Shake) {
        const long wanted = std::lround(shake.vibrato * duration);
        // Ten a second over 0.5 s makes 5 segments. A very short shake is raised to 2, since a
        // single segment has no waypoint between its ends and would not move at all.
        shake.segments = shake.vibrato <= 0 ? 1 : static_cast<int>(std::max(2L, wanted));
        return;
    }
    // The offset becomes an absolute end in place: from 2 with an offset of 0.5 gives 2.5. Running
    // this twice in one use would add the start twice.
    if (relative)
        for (int i = 0; i < floats; ++i) to.v[i] += from.v[i];
}

void Tweener::Show(LoopPosition pos, TweenEvents&) {
    // A backward loop mirrors progress before easing, so it retraces the same values: fraction
    // 0.25 on the way back shows what 0.75 showed on the way there.
    const double raw = LoopGoesForward(pos.loop) ? pos.fraction : 1 - pos.fraction;
    const float e = EaseValue(ease, static_cast<float>(raw));
    if (property == TweenProperty::Shake) return ShowShake(e);
    TweenValue value;
    // Written so that e = 0 and e = 1 give exactly `from` and `to`.
    for (int i = 0; i < floats; ++i) value.v[i] = from.v[i] * (1 - e) + to.v[i] * e;
    Write(value);
}

// A shake walks through `segments` waypoints: the start, random offsets, and the start again.
Vector3 Tweener::ShakeOffset(float progress) const {
    const int n = shake.segments;
    if (progress <= 0 || progress >= 1 || n < 2) return {};
    const float s = progress * static_cast<float>(n);
    const int i = std::min(n - 1, static_cast<int>(s));
    // Seeding afresh on each call gives the same waypoints for the same progress, in either
    // direction and at any frame rate. The walk must therefore start at waypoint 1 every time, as
    // each angle builds on the last.
    RandomGenerator rng(shake.seed);
    float angle = 0;
    Vector3 a, b;  // waypoints i and i + 1
    for (int j = 1; j <= i + 1; ++j) {
        angle = j == 1 ? rng.Range(0.0f, 360.0f)
                       : angle + 180.0f + rng.Range(-shake.randomness, shake.randomness);
        // With 5 segments and strength 1, fading waypoints 1 to 4 reach 0.8, 0.6, 0.4 and 0.2.
        // Progress 0.5 gives s = 2.5, halfway between waypoints 2 and 3.
        const float fade = shake.fadeOut ? static_cast<float>(n - j) / static_cast<float>(n) : 1.0f;
        const float reach = j == n ? 0.0f : shake.strength * fade;
        const float r = angle * math::kDeg2Rad;
        const Vector3 w{std::cos(r) * reach, std::sin(r) * reach, 0};
        if (j == i) a = w;
        if (j == i + 1) b = w;
    }
    const float f = s - static_cast<float>(i);
    return a * (1 - f) + b * f;
}

void Tweener::ShowShake(float progress) {
    const Vector3 start{from.v[0], from.v[1], from.v[2]};
    if (progress <= 0 || progress >= 1) {
        transform->localPosition = start;  // exactly where it began
        return;
    }
    Vector3 p = start + ShakeOffset(progress);
    // Rounds the resulting local position, not the offset: start 0.4 plus 0.3 becomes 1.
    if (shake.snapping) p = {std::round(p.x), std::round(p.y), p.z};
    transform->localPosition = p;
}

// ---- Sequences ----------------------------------------------------------------------------------

void SequenceCore::Reset() {
    TweenCore::Reset();
    static_cast<SequenceState&>(*this) = SequenceState{};
    children.clear();
}

bool SequenceCore::TargetAlive() const {
    if (!TweenCore::TargetAlive()) return false;
    // Callbacks have no core, and a child whose generation differs has given up its slot, so
    // neither can end the sequence.
    for (const Child& c : children)
        if (c.core && c.core->generation == c.generation && !c.core->TargetAlive()) return false;
    return true;
}

void SequenceCore::Begin() {
    headLoop = 0;
    head = -1;
}

void SequenceCore::Show(LoopPosition pos, TweenEvents& events) {
    if (pos.loop < headLoop) {  // sent back by a sequence holding this one
        Rewind(events);
        headLoop = pos.loop;
    }
    // Each loop skipped by a long step is still played to its end, so its callbacks are queued.
    // Going from loop 0 to loop 2 finishes two loops before entering the third.
    while (headLoop < pos.loop) {
        MoveHead(LoopGoesForward(headLoop) ? duration : 0, events);
        ++headLoop;
        if (loopType == LoopType::Restart) Rewind(events);
    }
    const double raw = LoopGoesForward(pos.loop) ? pos.fraction : 1 - pos.fraction;
    const double eased = EaseValue(ease, static_cast<float>(raw));
    // Back and Elastic eases leave 0..1, but the head has to stay within the timeline.
    MoveHead(std::clamp(eased, 0.0, 1.0) * duration, events);
}

void SequenceCore::Rewind(TweenEvents& events) {
    // Latest first, so that where two write the same value the earliest one's start wins.
    for (size_t i = children.size(); i-- > 0;) {
        Child& c = children[i];
        if (c.touched && c.core->generation == c.generation) c.core->Rewind(events);
        c.touched = false;
        c.done = false;
    }
    // Places the head before every possible time, so the next move counts as forward and a
    // callback at 0 can fire again.
    head = -1;
}

void SequenceCore::MoveHead(double to, TweenEvents& events) {
    const bool forward = to >= head;
    head = to;
    // Indexes, not iterators: a setter run by a child may add to this sequence.
    if (forward) {
        for (size_t i = 0; i < children.size(); ++i) Visit(children[i], to, true, events);
    } else {
        for (size_t i = children.size(); i-- > 0;)
            if (i < children.size()) Visit(children[i], to, false, events);
    }
}

void SequenceCore::Visit(Child& child, double to, bool forward, TweenEvents& events) {
    if (!child.core) {
        if (forward && !child.done && child.at <= to + Time::kTolerance) {
            child.done = true;
            events.push_back(child.call);  // a copy: the sequence may replay it
        } else if (!forward && to + Time::kTolerance < child.at) {
            // Moving back before its place arms the callback for the next forward pass.
            child.done = false;
        }
        return;
    }
    TweenCore& c = *child.core;
    if (c.generation != child.generation) return;  // killed on its own
    // For a child at 1 with a delay of 0.5, head time 2 is local time 0.5.
    const double local = to - child.at - c.delay;
    if (local + Time::kTolerance < 0) {  // not reached: untouched, or undone once when the head goes back
        if (child.touched) c.Rewind(events);
        child.touched = false;
        child.done = false;
        return;
    }
    // Beginning only now lets an appended child read the value its predecessor has just written,
    // since forward moves visit in list order.
    if (!c.started) {
        c.started = true;
        c.Begin();
    }
    child.touched = true;
    if (local + Time::kTolerance < c.Total()) {
        c.Goto(std::max(0.0, local), events);
        child.done = false;
        return;
    }
    // A finished child does not write its end again. Backward moves visit earlier children last,
    // so it would otherwise overwrite a later child still running on the same value.
    if (child.done) return;
    c.Goto(c.Total(), events);
    child.done = true;
    if (forward && c.onComplete) events.push_back(c.onComplete);
}

}  // namespace platform::detail
