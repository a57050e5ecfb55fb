/*
 * Runs tweens and sequences inside a real World, stepping it frame by frame and checking
 * positions, scales, callback counts and whether handles are still active. Tests make tweens
 * through the free functions in the tween namespace, and the TweenSystem that the fixture adds to
 * the world advances them as frames run. Durations are chosen to fall on whole frames, so many
 * tests check the frame before an end and then the end itself. The TweenEase tests at the close
 * need no world and compare the easing curves with formulas written out here.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"

namespace platform {
namespace {

// At this step 6 frames are 0.1 seconds and 30 are half a second, which is how the frame counts
// below follow from the durations.
constexpr double kFrame = 1.0 / 60;

class TweenTest : public ::testing::Test {
  protected:
    TweenTest() { world.AddSystem(std::make_shared<TweenSystem>(SystemOptions{})); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame(kFrame);
    }
    TweenSystem& system() { return *world.FindSystem<TweenSystem>(); }

    // The order of these three matters: members are initialised as declared, the ball is made by
    // the world, and t refers into the ball.
    World world;
    SceneObject& ball = world.CreateObject("Ball");
    Transform& t = ball.transform;
};

TEST_F(TweenTest, ATweenThatSetsNoEaseEasesOutQuad) {
    tween::MoveX(t, 10, 1);
    Frames(30);  // half way in time: 1 - (1 - 0.5)^2 = three quarters of the way
    // The literal fixes the curve itself, and the next check ties the tween to EaseValue. A change
    // to OutQuad could not satisfy both.
    EXPECT_NEAR(t.position().x, 7.5f, 0.01f);
    EXPECT_NEAR(t.position().x, EaseValue(Ease::OutQuad, 0.5f) * 10, 0.01f);
}

TEST_F(TweenTest, FiniteLoopsEndWhereTheirKindSaysAndCompleteOnce) {
    struct Case {
        int loops;
        LoopType type;
        float end;
    };
    const Case cases[] = {
        {2, LoopType::Yoyo, 1},     // there and back
        {3, LoopType::Yoyo, 2},     // there, back, there
        {2, LoopType::Restart, 2},  // each loop from the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << " loops, yoyo " << (c.type == LoopType::Yoyo));
        // The cases share one transform, so each must start again from a scale of 1.
        t.localScale = Vector3::One();
        int completions = 0;
        Tween tw =
            tween::Scale(t, 2.0f, 0.1f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
                ++completions;
            });
        // One loop is 0.1 seconds, or 6 frames, so 3 frames are half of the way from 1 to 2.
        Frames(3);
        EXPECT_NEAR(t.localScale.x, 1.5f, 1e-4);
        // Brings the total to one frame before the end. With 2 loops that is 3 + 8 = 11 of 12
        // frames, with 3 loops 3 + 14 = 17 of 18.
        Frames(6 * c.loops - 4);
        EXPECT_TRUE(tw.IsActive());
        EXPECT_EQ(completions, 0);
        Frames(1);
        EXPECT_EQ(t.localScale, Vector3::Uniform(c.end));  // exactly, not nearly
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(tw.IsActive());
        // Runs well past the end to show that a finished tween does not call back again.
        Frames(20);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, EndlessLoopsKeepCyclingAndNeverComplete) {
    bool completed = false;
    // A loop count of -1 has no end, so OnComplete must never run.
    Tween pulse =
        tween::Scale(t, 1.2f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
    // Each half is one 30-frame pass. Odd passes end at 1.2 and even ones back at 1, so eight of
    // them check four full cycles for drift.
    for (int half = 1; half <= 8; ++half) {
        Frames(30);
        EXPECT_NEAR(t.localScale.x, half % 2 ? 1.2f : 1.0f, 1e-4) << "after half " << half;
    }
    // Seven frames into the ninth pass the scale must lie strictly between its ends, which shows
    // that it is still moving.
    Frames(7);
    EXPECT_GT(t.localScale.x, 1.0f);
    EXPECT_LT(t.localScale.x, 1.2f);
    EXPECT_TRUE(pulse.IsPlaying());
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, KillWithOrWithoutCompleting) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        int framesBefore;
        bool complete;
        float x;  // where it stands after the kill and 30 more frames
        int callbacks;
    };
    // Each tween runs from 0 to 10 in 60 frames, so a plain kill after 30 leaves it at 5.
    // Completing goes to where the last loop would end: three yoyo loops end at 10. An endless
    // tween has no last loop, so the current one counts: after 90 frames a yoyo is in its second
    // pass, heading for 0, while a restarting tween is heading for 10.
    const Case cases[] = {
        {"frozen", 1, LoopType::Restart, 30, false, 5, 0},
        {"completed", 1, LoopType::Restart, 30, true, 10, 1},
        {"completed during its delay", 1, LoopType::Restart, 0, true, 10, 1},
        {"completed jumps past remaining loops", 3, LoopType::Yoyo, 30, true, 10, 1},
        {"endless completes its current loop going back", -1, LoopType::Yoyo, 90, true, 0, 1},
        {"endless completes its current loop going there", -1, LoopType::Restart, 90, true, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.localPosition = {};
        int callbacks = 0;
        Tween tw = tween::MoveX(t, 10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            ++callbacks;
        });
        // Zero frames marks the case that is killed while still waiting. The delay has not begun
        // to run, and completing must still carry the tween to its end.
        if (c.framesBefore == 0) tw.SetDelay(1);
        Frames(c.framesBefore);
        tw.Kill(c.complete);
        EXPECT_EQ(callbacks, c.callbacks) << "the callback runs before Kill returns";
        EXPECT_FALSE(tw.IsActive());
        // The extra frames show that the kill holds: the position stays put and the callback does
        // not run again.
        Frames(30);
        EXPECT_NEAR(t.position().x, c.x, 1e-4);
        EXPECT_EQ(callbacks, c.callbacks);
    }
}

TEST_F(TweenTest, KillByTargetReachesTransformsObjectsSetTargetsAndTheSequencesHoldingThem) {
    struct Tint : Component {
        float alpha = 1;
    };
    Tint& tint = ball.AddComponent<Tint>();
    SceneObject& other = world.CreateObject("Other");

    // A tween built from a getter and a setter says nothing about whom it belongs to. SetTarget is
    // what lets Kill find it through the component.
    Tween fade =
        tween::To([&] { return tint.alpha; }, [&](float a) { tint.alpha = a; }, 0.0f, 1).SetTarget(&tint);
    Tween move = tween::MoveX(t, 4, 1);
    Sequence held = tween::NewSequence().Append(tween::Scale(t, 2.0f, 1));
    Tween elsewhere = tween::MoveX(other.transform, 4, 1);
    Frames(30);

    // Completing half way through still writes the end value, so alpha is exactly 0 afterwards.
    EXPECT_EQ(tween::Kill(&tint, true), 1);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(tint.alpha, 0.0f);
    // The component sits on the same object as t, yet killing by component leaves the transform's
    // own tweens running.
    EXPECT_TRUE(tween::IsTweening(&t));
    // A sequence counts once as a whole, and the scale inside it is not counted separately.
    EXPECT_EQ(tween::Kill(ball), 2);  // the move and the sequence holding the scale
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(held.IsActive());
    EXPECT_FALSE(tween::IsTweening(&t));
    EXPECT_TRUE(elsewhere.IsActive());
    EXPECT_EQ(tween::Kill(&tint), 0);
}

TEST_F(TweenTest, ManualTweensMoveOnlyThroughTheirSequenceOrAnExplicitUpdate) {
    // Starts from nothing, so that the first step of the pop-in below grows from 0 to 1.2.
    t.localScale = {};
    Tween alone = tween::MoveX(t, 5, 0.2f).SetUpdate(UpdateType::Manual);
    // Sixty frames are five times the tween's length, so any step taken by the world would have
    // shown.
    Frames(60);
    EXPECT_EQ(t.position().x, 0.0f);
    EXPECT_TRUE(alone.IsActive());
    // A single step as long as the tween both lands it on its end and finishes it.
    system().ManualUpdate(0.2);
    EXPECT_EQ(t.position().x, 5.0f);
    EXPECT_FALSE(alone.IsActive());

    // The pop-in: grows past 1 and settles, in real time, while the run is frozen.
    Time::SetTimeScale(0);
    bool done = false;
    // The inner tweens are Manual, so only the sequence moves them, and the sequence is
    // Independent, so a time scale of 0 does not hold it. The peak comes after 24 frames (0.4
    // seconds) and the end 12 frames later.
    tween::NewSequence()
        .Append(tween::Scale(t, 1.2f, 0.4f).SetUpdate(UpdateType::Manual))
        .Append(tween::Scale(t, 1.0f, 0.2f).SetUpdate(UpdateType::Manual))
        .SetUpdate(UpdateType::Independent)
        .OnComplete([&] { done = true; });
    Frames(24);
    EXPECT_NEAR(t.localScale.x, 1.2f, 1e-4);
    Frames(12);
    EXPECT_EQ(t.localScale, Vector3::One());
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotIndependentOnes) {
    SceneObject& popup = world.CreateObject("Popup");
    Time::SetTimeScale(0);
    Tween frozen = tween::MoveX(t, 3, 0.5f);
    Tween free = tween::MoveX(popup.transform, 3, 0.5f).SetUpdate(UpdateType::Independent);
    Frames(30);
    EXPECT_EQ(t.position().x, 0.0f);
    EXPECT_EQ(popup.transform.position().x, 3.0f);
    EXPECT_FALSE(free.IsActive());
    Time::SetTimeScale(1);
    // The frozen tween now needs all of its 30 frames, because none of the frozen time was counted
    // towards it.
    Frames(30);
    EXPECT_EQ(t.position().x, 3.0f);
}

TEST_F(TweenTest, ShakeStaysNearItsStartAndEndsExactlyThere) {
    struct Case {
        Vector3 start;
        float strength;
        bool snapping;
    };
    // Neither case starts at the origin, so returning to the start cannot be confused with
    // returning to zero. The snapping case starts on whole numbers, which its end must match.
    const Case cases[] = {{{0.3f, -7.1f, -10}, 1, false}, {{2, 5, -10}, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snapping ? "snapping" : "smooth");
        t.localPosition = c.start;
        int completions = 0;
        tween::ShakePosition(t, 0.3f, c.strength, 10, 90, c.snapping, true).OnComplete([&] {
            ++completions;
        });
        // Snapping rounds x and y, each by up to 0.5, which adds at most 0.5 times the square root
        // of 2, about 0.707, to the distance. The smooth case needs only a margin for float
        // rounding.
        const float reach = c.strength + (c.snapping ? 0.71f : 1e-5f);
        float farthest = 0;
        // The shake lasts 0.3 seconds, or 18 frames. The loop covers the first 17, and the frame
        // after it must bring the exact start back.
        for (int frame = 0; frame < 17; ++frame) {
            Frames(1);
            const Vector3 p = t.position();
            EXPECT_EQ(p.z, c.start.z);
            EXPECT_LE(Vector3::Distance(p, c.start), reach);
            if (c.snapping) {
                EXPECT_EQ(p.x, std::round(p.x));
            }
            farthest = std::max(farthest, Vector3::Distance(p, c.start));
        }
        // Without a lower bound, a shake that never moved would pass every check above.
        EXPECT_GT(farthest, 0.2f);
        EXPECT_EQ(completions, 0);
        Frames(1);
        EXPECT_EQ(t.position(), c.start);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, SquashSequenceStretchesThenFlattensThenCompletes) {
    SceneObject& img = world.CreateObject("Img", &t);
    Transform& v = img.transform;
    const Vector3 tall{0.8f, 1.2f, 1}, wide{1.2f, 0.8f, 1};
    int completions = 0;
    // Each part goes out and back in two passes of 6 frames, so the marks fall on tall, rest and
    // wide, and the last 6 frames return to rest and complete.
    tween::NewSequence()
        .Append(tween::Scale(v, tall, 0.1f).SetLoops(2, LoopType::Yoyo))
        .Append(tween::Scale(v, wide, 0.1f).SetLoops(2, LoopType::Yoyo))
        .OnComplete([&] {
            ++completions;
            // Sets the scale outright, so the exact comparison at the end does not depend on how
            // the last yoyo pass rounds.
            v.localScale = Vector3::One();
        });
    const struct {
        int frames;
        Vector3 scale;
    } marks[] = {{6, tall}, {6, Vector3::One()}, {6, wide}};
    for (const auto& m : marks) {
        Frames(m.frames);
        EXPECT_NEAR(v.localScale.x, m.scale.x, 1e-4);
        EXPECT_NEAR(v.localScale.y, m.scale.y, 1e-4);
    }
    EXPECT_EQ(completions, 0);
    Frames(6);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(v.localScale, Vector3::One());
}

TEST_F(TweenTest, SequencePlacesAppendJoinInsertIntervalAndCallbacks) {
    std::vector<std::pair<const char*, long long>> seen;
    auto mark = [&](const char* what) {
        // The text is captured by value because the parameter is gone once mark returns, while the
        // list is captured by reference so that all callbacks write to the same one.
        return [&seen, what] { seen.push_back({what, Time::frameCount()}); };
    };
    SceneObject& a = world.CreateObject("A");
    SceneObject& b = world.CreateObject("B");
    tween::NewSequence()
        .Append(tween::MoveX(a.transform, 1, 0.2f).OnComplete(mark("a")))  // 0 .. 0.2
        .Join(tween::MoveX(b.transform, 1, 0.1f).OnComplete(mark("b")))    // 0 .. 0.1
        .AppendInterval(0.1f)                                              // to 0.3
        .AppendCallback(mark("call"))                                      // at 0.3
        .InsertCallback(0.05f, mark("early"))
        .OnComplete(mark("sequence"));
    // Times become frames at 60 a second: 0.05 is frame 3, 0.1 is 6, 0.2 is 12 and 0.3 is 18. The
    // interval is counted from the end of the longer tween, not of the joined one. On frame 18 the
    // appended callback must come before the sequence's own completion.
    Frames(30);
    const std::vector<std::pair<const char*, long long>> expected = {
        {"early", 3}, {"b", 6}, {"a", 12}, {"call", 18}, {"sequence", 18}};
    // Fatal, because the loop below indexes both lists by the same number.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_STREQ(seen[i].first, expected[i].first);
        EXPECT_EQ(seen[i].second, expected[i].second) << seen[i].first;
    }
}

TEST_F(TweenTest, TweensOfDestroyedObjectsAreDroppedQuietly) {
    SceneObject& doomed = world.CreateObject("Doomed");
    struct Probe : Component {
        // Points at a counter outside the component, so the count can still be read once the
        // component is gone.
        int* calls = nullptr;
        void Hit() { ++*calls; }
    };
    int calls = 0;
    Probe& probe = doomed.AddComponent<Probe>();
    probe.calls = &calls;
    Tween move = tween::MoveX(doomed.transform, 5, 0.2f).OnComplete([&probe] { probe.Hit(); });
    Sequence seq =
        tween::NewSequence().Append(tween::Scale(doomed.transform, 2.0f, 0.2f)).OnComplete([&probe] {
            probe.Hit();
        });
    // This one reaches the probe through its setter on every step and not just at the end, so even
    // a single late step would be noticed.
    Tween fade = tween::FromTo([&probe](float) { probe.Hit(); }, 0.0f, 1.0f, 0.2f).SetTarget(probe);
    Tween manual = tween::MoveX(doomed.transform, 5, 0.2f).SetUpdate(UpdateType::Manual).OnComplete([&probe] {
        probe.Hit();
    });
    Frames(2);
    // The setter has already counted its steps from the two frames before, so the count is cleared
    // just before the object goes.
    calls = 0;
    DestroyImmediate(doomed);
    EXPECT_FALSE(move.IsActive());

    Frames(1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(fade.IsActive());
    // Killing with completion would normally write the end value and run the callback. On handles
    // whose object is gone it must do neither.
    move.Kill(true);
    seq.Kill(true);
    Frames(1);  // the object's memory is gone now; nothing may reach it
    // World frames never advance the manual tween, so its handle and an explicit update are tried
    // separately.
    manual.Kill(true);
    system().ManualUpdate(1);
    Frames(30);
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameTakesItsFirstStepInTheNextLikeADelayedCall) {
    struct Launcher : Component {
        // Starts at -1 so that a callback that never ran cannot pass for one that ran in frame 0.
        long long tweenDone = -1, invoked = -1;
        void Start() override {
            tween::MoveX(transform(), 5, 0.5f).OnComplete([this] { tweenDone = Time::frameCount(); });
            Invoke(&Launcher::Mark, 0.5);
        }
        void Mark() { invoked = Time::frameCount(); }
    };
    Launcher& launcher = ball.AddComponent<Launcher>();
    Frames(1);
    EXPECT_EQ(t.position().x, 0.0f) << "no step in the frame that made it";
    Frames(40);
    // Made in frame 1, the tween takes its first of 30 steps in frame 2 and its last in frame 31.
    // The delayed call of the same length must land on the same frame.
    EXPECT_EQ(launcher.tweenDone, 31);
    EXPECT_EQ(launcher.invoked, launcher.tweenDone);
}

TEST_F(TweenTest, StartValuesAreReadWhenTheDelayEnds) {
    // A relative tween adds to whatever it finds when its delay ends. The position is moved to 5
    // during the wait, so it must end at 6, not at 1.
    tween::MoveX(t, 1, 0.2f).SetRelative().SetDelay(0.5f);
    const Vector3 before = t.localScale;
    tween::Scale(t, before + Vector3::Uniform(0.05f), 0.2f).SetDelay(0.5f);
    // Half of the 30-frame delay. The values are changed at this point, after the tweens were made
    // but before they start.
    Frames(15);
    t.localPosition = {5, 0, 0};
    t.localScale = {3, 3, 3};  // the absolute tween still ends at its given value
    Frames(15);
    EXPECT_EQ(t.position().x, 5.0f);
    Frames(12);
    EXPECT_EQ(t.position().x, 6.0f);
    EXPECT_EQ(t.localScale, before + Vector3::Uniform(0.05f));
}

TEST_F(TweenTest, PoolsGrowPastCapacityAndOldHandlesNeverReachReusedSlots) {
    // The 600 tweens made below go far beyond this, so the pools have to grow while their handles
    // are in use.
    tween::SetCapacity(2, 1);
    // Lasts a single frame, so that its slot is free again before the pulses are made.
    Tween first = tween::MoveX(t, 1, kFrame);
    Frames(1);
    ASSERT_FALSE(first.IsActive());

    std::vector<SceneObject*> hazards;
    std::vector<Tween> pulses;
    for (int i = 0; i < 600; ++i) {
        hazards.push_back(&world.CreateObject("Hazard"));
        pulses.push_back(tween::Scale(hazards.back()->transform, 1.2f, 0.5f).SetLoops(-1, LoopType::Yoyo));
    }
    first.Kill(true);  // its slot now drives a pulse: the old handle must not reach it
    // Reaching the pulse would leave it just one loop, which ends within the 30 frames run next,
    // so the activity checks would catch it.
    first.SetLoops(1);
    Frames(30);
    for (size_t i = 0; i < hazards.size(); ++i) {
        EXPECT_TRUE(pulses[i].IsActive());
        EXPECT_NEAR(hazards[i]->transform.localScale.x, 1.2f, 1e-4);
    }
    // The count covers the pulses alone, which shows that the finished first tween no longer takes
    // part.
    EXPECT_EQ(tween::KillAll(), 600);
}

TEST_F(TweenTest, TweensTiedToNoObjectEndWithTheirScene) {
    float volume = 0;
    Tween untied = tween::FromTo([&](float v) { volume = v; }, 0.0f, 1.0f, 1);
    Tween tied = tween::MoveX(t, 1, 1);
    Frames(1);
    // Calls the unload hook directly, so the ball is still there. The tween tied to it goes on,
    // while the one with only a setter ends.
    system().OnSceneUnloaded(world);
    EXPECT_FALSE(untied.IsActive());
    EXPECT_TRUE(tied.IsActive());
}

TEST(TweenEase, EveryEaseStartsAtZeroAndLandsExactlyOnOne) {
    for (const char* name :
         {"Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic",
          "InOutCubic", "InBack", "OutBack", "InOutBack", "InBounce", "OutBounce", "InOutBounce", "InElastic",
          "OutElastic", "InOutElastic"}) {
        SCOPED_TRACE(name);
        const auto ease = EaseFromName(name);
        // Fatal, because reading an empty optional on the next lines would be undefined.
        ASSERT_TRUE(ease.has_value());
        // Exact comparisons: both ends are fixed values, not something a formula merely comes
        // close to.
        EXPECT_EQ(EaseValue(*ease, 0), 0.0f);
        EXPECT_EQ(EaseValue(*ease, 1), 1.0f);
        // Continuous up to the pinned end.
        EXPECT_NEAR(EaseValue(*ease, 0.999f), 1.0f, 0.02f);
        EXPECT_NEAR(EaseValue(*ease, 0.001f), 0.0f, 0.02f);
    }
    // One letter too many must find nothing, so a mistyped name is not matched to its nearest
    // neighbour.
    EXPECT_FALSE(EaseFromName("OutQuadd").has_value());
    EXPECT_NEAR(EaseValue(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
    // With the usual overshoot of 1.70158 the curve stands at about 1.08 here.
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);  // overshoots before settling
}

// Between its ends each ease follows the usual curve of its name, written here the textbook way: a swapped
// power, a sine that does not come back down, or another overshoot shows at once.
TEST(TweenEase, EveryEaseFollowsItsCurveBetweenItsEnds) {
    constexpr double pi = 3.14159265358979323846;
    constexpr double back = 1.70158, backInOut = back * 1.525;
    // Four parabolas that meet at 1. The square of 2.75 is 7.5625, so the first reaches exactly 1
    // at t = 1 / 2.75, and each later offset (0.75, 0.9375, 0.984375) is the low point of its arc.
    const auto bounce = [](double t) {
        constexpr double n = 7.5625, d = 2.75;
        if (t < 1 / d) return n * t * t;
        if (t < 2 / d) return n * (t - 1.5 / d) * (t - 1.5 / d) + 0.75;
        if (t < 2.5 / d) return n * (t - 2.25 / d) * (t - 2.25 / d) + 0.9375;
        return n * (t - 2.625 / d) * (t - 2.625 / d) + 0.984375;
    };
    struct Case {
        Ease ease;
        const char* name;
        std::function<double(double)> curve;
    };
    // Several of these lambdas capture the constants and bounce by reference, which is sound
    // because the table lives no longer than they do.
    const Case cases[] = {
        {Ease::Linear, "Linear", [](double t) { return t; }},
        {Ease::InSine, "InSine", [&](double t) { return 1 - std::cos(t * pi / 2); }},
        {Ease::OutSine, "OutSine", [&](double t) { return std::sin(t * pi / 2); }},
        {Ease::InOutSine, "InOutSine", [&](double t) { return -(std::cos(pi * t) - 1) / 2; }},
        {Ease::InQuad, "InQuad", [](double t) { return std::pow(t, 2); }},
        {Ease::OutQuad, "OutQuad", [](double t) { return 1 - std::pow(1 - t, 2); }},
        {Ease::InOutQuad, "InOutQuad",
         [](double t) { return t < 0.5 ? 2 * std::pow(t, 2) : 1 - std::pow(-2 * t + 2, 2) / 2; }},
        {Ease::InCubic, "InCubic", [](double t) { return std::pow(t, 3); }},
        {Ease::OutCubic, "OutCubic", [](double t) { return 1 - std::pow(1 - t, 3); }},
        {Ease::InOutCubic, "InOutCubic",
         [](double t) { return t < 0.5 ? 4 * std::pow(t, 3) : 1 - std::pow(-2 * t + 2, 3) / 2; }},
        {Ease::InBack, "InBack",
         [&](double t) { return (back + 1) * std::pow(t, 3) - back * std::pow(t, 2); }},
        {Ease::OutBack, "OutBack",
         [&](double t) { return 1 + (back + 1) * std::pow(t - 1, 3) + back * std::pow(t - 1, 2); }},
        {Ease::InOutBack, "InOutBack",
         [&](double t) {
             // Both branches give 0.5 at t = 0.5. In the second, the square is 1 and the bracket
             // is -1, so (-1 + 2) / 2 remains.
             return t < 0.5 ? std::pow(2 * t, 2) * ((backInOut + 1) * 2 * t - backInOut) / 2
                            : (std::pow(2 * t - 2, 2) * ((backInOut + 1) * (2 * t - 2) + backInOut) + 2) / 2;
         }},
        {Ease::InBounce, "InBounce", [&](double t) { return 1 - bounce(1 - t); }},
        {Ease::OutBounce, "OutBounce", bounce},
        {Ease::InOutBounce, "InOutBounce",
         [&](double t) { return t < 0.5 ? (1 - bounce(1 - 2 * t)) / 2 : (1 + bounce(2 * t - 1)) / 2; }},
        {Ease::InElastic, "InElastic",
         [&](double t) { return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * (2 * pi / 3)); }},
        {Ease::OutElastic, "OutElastic",
         [&](double t) { return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * (2 * pi / 3)) + 1; }},
        {Ease::InOutElastic, "InOutElastic",
         [&](double t) {
             const double k = 2 * pi / 4.5;
             // The branches join at 0.5 here as well: at t = 0.5 the angle is -1.125 * 2 * pi /
             // 4.5, or -pi / 2, so the second gives -1 / 2 + 1.
             return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * k)) / 2
                            : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * k)) / 2 + 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EaseFromName(c.name), c.ease);
        // The samples include 0.5, where the InOut formulas change branch. The tolerance leaves
        // room for float results set against double ones.
        for (const float t : {0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f})
            EXPECT_NEAR(EaseValue(c.ease, t), c.curve(t), 2e-5) << "at " << t;
    }
}

}  // namespace
}  // namespace platform
