// Wall launchers and their hazard balls: when a launcher fires, where and how hard, the endless-mode
// hurry, and the hazard's size, colours and contact with the ball.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "level/SpawnWallBalls.h"
#include "platform/base/Random.h"
#include "platform/core/World.h"
#include "platform/data/Template.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/tween/Tween.h"
#include "progress/GameManager.h"
#include "progress/Settings.h"
#include "run/DeadTrigger.h"
#include "run/RunStage.h"
#include "support/TempFolder.h"

namespace {

using namespace platform;
using level::SpawnWallBalls;
using run::DeadTrigger;

constexpr auto kLevel = progress::GameMode::Level;
constexpr auto kEndless = progress::GameMode::Endless;

// One frame of the tests. Delays turn into frame counts with it, and the pushes are worked back
// from the velocity on the same 1/60 s step.
constexpr double kFrame = 1.0 / 60.0;
// The template and the velocity sums share this, so changing it keeps the recovered push numbers
// whole.
constexpr float kHazardMass = 0.05f;

/// A hazard with no gravity and no drag, so that only the launcher's push and the endless hurry move it.
Template HazardTemplate() {
    return Template::FromJson(
        {{"name", "Hazard"},
         {"scale", 2},
         {"components",
          {{{"type", "Rigidbody2D"},
            {"fields", {{"mass", kHazardMass}, {"gravityScale", 0}, {"linearDrag", 0}}}},
           {{"type", "CircleCollider2D"}, {"fields", {{"isTrigger", true}, {"layer", "Hazard"}}}},
           {{"type", "SpriteRenderer"}, {"fields", {{"color", "#ff3366"}}}},
           {{"type", "DeadTrigger"}, {"fields", {{"endColor", "#202020"}}}}}}},
        "Hazard");
}

/// One launcher at (2, 5) firing into a parent that a designer left scaled, the player record beside it.
class Range {
  public:
    explicit Range(progress::GameMode gameType = progress::GameMode::Level, bool startOnTap = false,
                   float delay = 2, float direction = 1) {
        // The temporary folder is set and the preference store closed before the game type is
        // stored, so a test starts from its own folder and not from what the last one left open.
        DataFolder::Set(data.Path());
        Prefs::Close();
        progress::Settings::SetGameType(gameType);
        world.AddSystem(std::make_shared<PhysicsSystem>());
        world.CreateObject("Records").AddComponent<progress::GameManager>();
        parent = &world.CreateObject("Balls");
        // Deliberately not 1. A parent left at 3 would blow the hazard's world scale up from 2 to
        // 6, which is how the spawn test notices a missing reset.
        parent->transform.localScale = {3, 3, 3};
        SceneObject& o = world.CreateObject("Launcher");
        o.transform.SetPosition({2, 5, 0});
        launcher = &o.AddComponent<SpawnWallBalls>();
        launcher->Direction = direction;
        launcher->Delay = delay;
        launcher->Prefab = HazardTemplate();
        launcher->Parent = parent;
        launcher->startOnTap = startOnTap;
    }
    ~Range() {
        // The world goes while the folder is still set. The folder object itself outlives both, as
        // data is declared before world.
        world.Clear();
        Prefs::Close();
        DataFolder::Reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame(kFrame);
    }
    // Takes two frames, since press and release must each be seen by a frame. The hazard appears
    // in the second one, so callers run one more frame before they read a velocity.
    void Release() {
        world.input().Press({270, 480});
        Frames(1);
        world.input().Release({270, 480});
        Frames(1);
    }
    int Fired() const { return parent->transform.childCount(); }
    // Needs a hazard to have been fired already, as it takes the parent's first child without
    // checking.
    SceneObject& Hazard() const { return parent->transform.GetChild(0).gameObject(); }
    Rigidbody2D& Body() const { return *Hazard().GetComponent<Rigidbody2D>(); }
    static float Hammer() { return progress::GameManager::Instance->SizeOfHammer; }

    platform::tests::TempFolder data;
    World world;
    SceneObject* parent = nullptr;
    SpawnWallBalls* launcher = nullptr;
};

// ---- When a launcher fires ----------------------------------------------------------------------

TEST(SpawnWallBalls, OnTapItFiresOnTheFirstReleaseOnlyAndNeverOnItsTimer) {
    Range r(kLevel, true, 0.2f);
    // Two seconds, against a longest timed wait of 0.1 + 0.2 s for this delay.
    r.Frames(120);
    EXPECT_EQ(r.Fired(), 0) << "the timer ran out a while ago";
    r.Release();
    EXPECT_EQ(r.Fired(), 1);
    r.Release();
    r.Frames(60);
    EXPECT_EQ(r.Fired(), 1);
}

TEST(SpawnWallBalls, OnItsTimerItFiresHalfTheDelayPlusUpToAFifthOfASecondAfterItsSecondFrame) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // Seeded before the launcher exists, so its random extra wait is the same on every run.
        Random::Seed(seed);
        Range r(kLevel, false, 2);
        r.Frames(2);
        const double waitBegan = r.world.time().time;
        while (r.Fired() == 0 && r.world.time().time < 5) r.Frames(1);
        const double waited = r.world.time().time - waitBegan;
        EXPECT_GE(waited, 1.0 - 1e-9) << seed;
        // With a delay of 2 the wait is 1 s plus 0 to 0.2 s. The extra frame is there because the
        // loop notices a shot at the end of a frame, and 1e-9 absorbs rounding in the summed time.
        EXPECT_LE(waited, 1.2 + kFrame + 1e-9) << seed;
        r.Release();
        EXPECT_EQ(r.Fired(), 1) << "a release adds nothing to a timed launcher";
    }
}

TEST(SpawnWallBalls, StandsStillWhileTimeIsFrozen) {
    Range r(kLevel, false, 0.4f);
    Time::SetTimeScale(0);
    r.Frames(120);
    EXPECT_EQ(r.Fired(), 0);
    Time::SetTimeScale(1);
    // 30 frames make 0.5 s, which leaves 0.1 s over the longest wait.
    r.Frames(30);  // 0.2 s and up to 0.2 s more
    EXPECT_EQ(r.Fired(), 1);
}

TEST(SpawnWallBalls, ALauncherDestroyedBeforeItsTimeNeverFires) {
    Range r(kLevel, false, 0.4f);
    // Two frames let the wait begin, so the launcher is destroyed in the middle of it and not
    // before it.
    r.Frames(2);
    Destroy(r.launcher->gameObject());
    r.Frames(60);
    EXPECT_EQ(r.Fired(), 0);
}

// ---- Where and how hard -------------------------------------------------------------------------

TEST(SpawnWallBalls, SpawnsBehindItselfAndPushesForOneStep) {
    struct Case {
        float direction;
        Vector3 spawn;
    };
    // The hazard appears at x = 2 minus Direction held to -1..1: Direction 3 gives 2 - 1 = 1, -0.5
    // gives 2.5 and -2 gives 3. The strength of the push is not held this way.
    for (const Case c :
         {Case{3, {1, 5, 0}}, Case{1, {1, 5, 0}}, Case{-0.5f, {2.5f, 5, 0}}, Case{-2, {3, 5, 0}}}) {
        Range r(kLevel, true, 2, c.direction);
        r.Frames(2);
        r.Release();
        ASSERT_EQ(r.Fired(), 1);
        EXPECT_EQ(r.parent->transform.localScale, Vector3::One()) << "reset before firing";
        EXPECT_EQ(r.Hazard().transform.position(), c.spawn) << "where it came out, not yet moved";
        EXPECT_EQ(r.Hazard().transform.lossyScale(), Vector3::Uniform(2))
            << "kept its own size under the parent";

        r.Frames(1);
        const Vector2 v = r.Body().velocity();
        EXPECT_FLOAT_EQ(v.y, 0);
        // The force acted over one step of 1/60 s: v = Direction * n / 60 / mass, n from 4 to 7.
        const float n = v.x * kHazardMass * 60 / c.direction;
        // Dividing by Direction also cancels its sign. With Direction -2 and a draw of 4, v.x is
        // -2 * 4 / 60 / 0.05 = -2.667, and n comes back as 4 but for float rounding.
        EXPECT_NEAR(n, std::round(n), 1e-3) << c.direction;
        EXPECT_GE(std::round(n), 4);
        EXPECT_LE(std::round(n), 7);
        r.Frames(30);
        EXPECT_FLOAT_EQ(r.Body().velocity().x, v.x) << "a force, not a lasting push";
    }
}

TEST(SpawnWallBalls, DrawsEveryPushFromFourToSeven) {
    // One slot per whole push, 0 to 7, so that both a missing value and one below four show up in
    // the comparison.
    std::vector<bool> seen(8, false);
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        Random::Seed(seed);
        Range r(kLevel, true);
        r.Release();
        r.Frames(1);
        // Direction is 1 here, so the rounded product is the draw itself: a velocity of 1.333
        // gives slot 4.
        seen[static_cast<size_t>(std::lround(r.Body().velocity().x * kHazardMass * 60))] = true;
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, false, false, false, true, true, true, true}));
}

// ---- The endless hurry --------------------------------------------------------------------------

TEST(SpawnWallBalls, InEndlessModeHurriesItsHazardUpToASpeedOfTwo) {
    struct Case {
        const char* name;
        progress::GameMode gameType;
        double timeScale;
        Vector2 before, after;
    };
    // About 1.000333 for one frame.
    const float grow = 1 + static_cast<float>(kFrame) / 50;
    // In the diagonal case the speed is about 2.55 while each axis is under 2, so a cap per axis
    // would change nothing. Scaling the whole vector to length 2 gives 1.414 on each.
    for (const Case c : {Case{"fast is slowed to the cap", kEndless, 1, {3, 0}, {2, 0}},
                         Case{"the cap is on the speed, not on x",
                              kEndless,
                              1,
                              {-1.8f, 1.8f},
                              {-std::sqrt(2.0f), std::sqrt(2.0f)}},
                         Case{"slow grows by 1 + dt / 50", kEndless, 1, {1, 0}, {grow, 0}},
                         Case{"almost still still grows", kEndless, 1, {0.05f, 0}, {0.05f * grow, 0}},
                         Case{"frozen: no delta, no hurry", kEndless, 0, {1, 0}, {1, 0}},
                         Case{"level mode leaves it to physics", kLevel, 1, {3, 0}, {3, 0}}}) {
        SCOPED_TRACE(c.name);
        Range r(c.gameType, true);
        r.Release();
        r.Frames(1);  // the push is spent
        // Set after the push has acted, otherwise the force would be added to the chosen velocity.
        r.Body().SetVelocity(c.before);
        Time::SetTimeScale(c.timeScale);
        r.Frames(1);
        // The slowest case grows by about 0.0000167 in its frame, just over this tolerance. A
        // looser tolerance or a lower starting speed would let a missing hurry pass.
        EXPECT_NEAR(r.Body().velocity().x, c.after.x, 1e-5);
        EXPECT_NEAR(r.Body().velocity().y, c.after.y, 1e-5);
        // The time scale is shared by all worlds, so the frozen case must not hand it on to the
        // next one.
        Time::SetTimeScale(1);
    }
}

// ---- The hazard ball ----------------------------------------------------------------------------

TEST(DeadTrigger, TakesTheHammerSizeEveryFrameAndPulsesAFifthAboveIt) {
    Range r(kLevel, true);
    progress::GameManager::Instance->SizeOfHammer = 0.4f;
    r.Release();
    r.Frames(1);
    EXPECT_EQ(r.Hazard().transform.localScale, Vector3::Uniform(0.4f)) << "whatever its template's scale";

    float smallest = 10, largest = 0;
    auto watch = [&](int frames) {
        // Each watch starts afresh, or the extremes of the smaller hammer would leak into the
        // second one.
        smallest = 10, largest = 0;
        for (int i = 0; i < frames; ++i) {
            r.Frames(1);
            const Vector3 s = r.Hazard().transform.localScale;
            EXPECT_FLOAT_EQ(s.x, s.y);
            smallest = std::min(smallest, s.x);
            largest = std::max(largest, s.x);
        }
    };
    // One second holds a whole pulse wherever it starts, from 0.4 out to 0.4 * 1.2 = 0.48 and
    // back. The peak may fall between two frames, hence the wider tolerance on the largest size.
    watch(60);
    EXPECT_GE(smallest, 0.4f - 1e-6f);
    EXPECT_NEAR(largest, 0.48f, 0.002f) << "out to a fifth more in half a second, and back";
    EXPECT_LT(smallest, 0.41f);

    progress::GameManager::Instance->SizeOfHammer = 0.7f;  // a few taps back: the hammer grew
    watch(60);
    EXPECT_GE(smallest, 0.7f - 1e-6f) << "the pulse follows the hammer";
    EXPECT_NEAR(largest, 0.84f, 0.004f);
}

TEST(DeadTrigger, TakesItsSpritesColourOnItsSecondFrameAndStopsPulsingWhenSwitchedOff) {
    Range r(kLevel, true);
    r.Release();
    DeadTrigger& hazard = *r.Hazard().GetComponent<DeadTrigger>();
    // Green differs from the sprite's colour in the template, so the frame that overwrites it can
    // be told apart.
    hazard.startColor = {0, 1, 0, 1};
    r.Frames(1);
    EXPECT_EQ(hazard.startColor, (Color{0, 1, 0, 1})) << "not yet";
    r.Frames(1);
    EXPECT_EQ(hazard.startColor, r.Hazard().GetComponent<SpriteRenderer>()->color);
    r.Frames(1);
    EXPECT_TRUE(tween::IsTweening(&r.Hazard().transform));
    // No frame runs between this and the check, so the pulse has to end within the call.
    r.Hazard().SetActive(false);
    EXPECT_FALSE(tween::IsTweening(&r.Hazard().transform));
}

TEST(DeadTrigger, KillsTheBallItTouches) {
    run_stage::RunStage s;
    s.StartAndArm();
    // Placed right on the ball, so they overlap without either having to move.
    SceneObject& hazard = Instantiate(HazardTemplate(), s.ballObject->transform.position());
    // Without this check a ball that was never armed would pass as a killed one.
    ASSERT_TRUE(s.ball->_active);
    s.Frames(2);
    EXPECT_FALSE(s.ball->_active);
    EXPECT_FALSE(s.collider->enabled());
    EXPECT_EQ(s.animator->CurrentState(), "PlayerDie");
    EXPECT_TRUE(hazard.activeSelf());
}

}  // namespace
