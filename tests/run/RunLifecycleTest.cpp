/*
 * Follows whole runs across several components: start, death with rescue or reload, the pause
 * trigger, the finish and the boost. A death or finish starts a delay of one second, after which
 * the run handler or interface acts, so tests look once at 0.95 s and again at 1.05 s. A reload is
 * seen by the active scene's number, and the point totals tell whether the run's score was dropped
 * or kept.
 */
#include <gtest/gtest.h>

#include "run/EndLevel.h"
#include "run/RunStage.h"
#include "run/StopBallTrigger.h"

namespace {

using namespace run_stage;

// ---- Run start ----------------------------------------------------------------------------------

TEST(RunStart, TheFirstFrameBuildsTheShaftPlacesTheBallAndAllowsOneRescue) {
    RunStage s;
    // The stage's constructor sets this to true, so it has to be cleared here for the first frame
    // to have something to restore.
    run::GamePlayHandler::canRestart = false;  // as a second death of the last run left it
    s.Frames(1);
    EXPECT_EQ(s.ballObject->transform.position(), (Vector3{0, kStartHeight, 0}));
    EXPECT_TRUE(s.world.FindByPath("Room")) << "the hand-made level of play count 0";
    EXPECT_TRUE(run::GamePlayHandler::canRestart);
    EXPECT_FLOAT_EQ(s.world.time().timeScale, 1);
}

// ---- Death and the restart decision ---------------------------------------------------------------

TEST(RunDeath, TheFirstDeathOffersTheRescueOnlyInEndlessModeOrPastThreeTenths) {
    struct Case {
        const char* name;
        progress::GameMode gameType;
        float progress;
        bool offered;
    };
    // The limit itself is not enough: 0.3 reloads and 0.31 gets the offer. Endless mode gets it
    // even with an empty bar.
    for (const Case c : {Case{"level mode at exactly 0.3", kLevel, 0.3f, false},
                         Case{"level mode just past 0.3", kLevel, 0.31f, true},
                         Case{"endless mode at the start", kEndless, 0, true}}) {
        SCOPED_TRACE(c.name);
        RunStage s;
        s.StartAndArm();
        // Changed after the start, so the three cases share the same beginning and differ only
        // when the death is decided.
        progress::Settings::SetGameType(c.gameType);
        s.progressBar->SetFillAmount(c.progress);
        // Gives the two outcomes something to differ in: an offer keeps the 40 points, a reload
        // sets them to 0.
        run::PointCalculation::TotalPoints = 40;

        s.ball->TouchObstacle({}, {});
        s.Seconds(0.95);
        ASSERT_FALSE(s.videoTry->activeSelf()) << "nothing is decided for a second";
        s.Seconds(0.1);

        // A first death ends in exactly one of the two, an offer or a reload, and uses up the
        // rescue in either case.
        EXPECT_EQ(s.SceneReloaded(), !c.offered);
        EXPECT_FALSE(run::GamePlayHandler::canRestart);
        EXPECT_FLOAT_EQ(s.world.time().timeScale, 0) << "frozen either way; a reload starts unfrozen";
        if (c.offered) {
            EXPECT_TRUE(s.videoTry->activeSelf());
            // The arming tap makes no jump sound, so the one voice counted here is the revive
            // sound.
            EXPECT_EQ(s.OneShotsOf(*s.oneShots), 1) << "the revive sound";
            EXPECT_FLOAT_EQ(run::PointCalculation::TotalPoints, 40);
        } else {
            EXPECT_FLOAT_EQ(run::PointCalculation::TotalPoints, 0);
        }
    }
}

TEST(RunDeath, ASecondDeathAfterARevivalReloadsAtOnceWithThePointsZeroed) {
    RunStage s;
    s.StartAndArm();
    // Past three tenths, so the first death is offered the rescue that this test needs to use up.
    s.progressBar->SetFillAmount(0.8f);
    s.ball->TouchObstacle({}, {});
    s.Seconds(1.05);
    ASSERT_TRUE(s.videoTry->activeSelf());
    s.gui->WatchVideo();
    EXPECT_FALSE(s.videoTry->activeSelf());

    // Without this jump the revived ball could not lose yet, and the contact below would not count
    // as a second death.
    s.Tap();  // a jump within a tenth of a second: the ball can lose again
    // Both totals get a value, because the reload must clear both and not just the one of the mode
    // being played.
    run::PointCalculation::TotalPoints = 70;
    run::PointCalculation::TotalPointsEndless = 70;
    s.ball->TouchObstacle({}, {});
    s.Seconds(1.05);

    EXPECT_TRUE(s.SceneReloaded());
    EXPECT_FLOAT_EQ(s.world.time().timeScale, 1) << "no offer froze the run";
    EXPECT_FLOAT_EQ(run::PointCalculation::TotalPoints, 0);
    EXPECT_FLOAT_EQ(run::PointCalculation::TotalPointsEndless, 0);
    EXPECT_TRUE(run::GamePlayHandler::canRestart) << "the next run starts with its rescue";
}

// ---- The pause trigger --------------------------------------------------------------------------

class PauseTrigger : public ::testing::Test {
  protected:
    // Armed beforehand, so that the trigger's release makes a real jump and the hammer can be used
    // to count it.
    void SetUp() override {
        s.StartAndArm();
        trigger = &s.world.CreateObject("Pause").AddComponent<run::StopBallTrigger>();
    }
    RunStage s;
    run::StopBallTrigger* trigger = nullptr;
};

TEST_F(PauseTrigger, HoldsTheRunOnceAndReleasesItWithAJump) {
    SceneObject& stranger = s.world.CreateObject("Stranger");
    // An object without the ball on it must pass through and leave the trigger ready for the ball.
    trigger->OnTriggerEnter2D(stranger);
    EXPECT_FALSE(s.tap2->activeSelf()) << "only the ball is held";

    trigger->OnTriggerEnter2D(*s.ballObject);
    EXPECT_TRUE(s.tap2->activeSelf());
    EXPECT_FLOAT_EQ(s.world.time().timeScale, 0);
    // Frames still run and input is still read at time scale 0; only game time stands still.
    s.Frames(10);
    EXPECT_FLOAT_EQ(s.world.time().timeScale, 0) << "held until the finger lifts";

    // Hidden by hand so that a second hold would be noticed by the object coming back.
    s.tap2->SetActive(false);
    trigger->OnTriggerEnter2D(*s.ballObject);
    EXPECT_FALSE(s.tap2->activeSelf()) << "a second entry changes nothing";

    // Set directly instead of through a press, because a press would run a frame in which the ball
    // itself jumps. That leaves the release as the one jump, for a hammer of 0.97.
    s.world.input().held = true;  // the finger was already down when the ball arrived
    s.Release();
    EXPECT_FLOAT_EQ(s.world.time().timeScale, 1);
    EXPECT_FLOAT_EQ(s.Hammer(), 0.97f) << "the release jumps the ball";
    EXPECT_FALSE(trigger->gameObject().activeSelf());
}

TEST_F(PauseTrigger, APressAndReleaseWhileHeldJumpsTheBallTwice) {
    // Two jumps are expected: the ball answers the press and the trigger answers the release,
    // taking the hammer from 1 to 0.97 and then to 0.94.
    trigger->OnTriggerEnter2D(*s.ballObject);
    s.Press();
    EXPECT_FLOAT_EQ(s.Hammer(), 0.97f) << "the ball's own control runs while time stands still";
    EXPECT_FLOAT_EQ(s.world.time().timeScale, 0);
    s.Release();
    EXPECT_FLOAT_EQ(s.Hammer(), 0.94f);
    EXPECT_FLOAT_EQ(s.world.time().timeScale, 1);
}

// ---- The finish ---------------------------------------------------------------------------------

struct Finish {
    // Builds a finish line in a stage that is already running. The finish sits under a parent, and
    // its confetti under the finish.
    explicit Finish(RunStage& s) {
        parent = &s.world.CreateObject("FinishLine");
        SceneObject& o = s.world.CreateObject("Finish", &parent->transform);
        SceneObject& effect = s.world.CreateObject("Confetti", &o.transform);
        // Holds back the creation moments until the fields below are filled in; finishing the
        // parent at the end then sets the whole group going.
        for (SceneObject* x : {parent, &o, &effect}) s.world.BeginBuilding(*x);
        // Starts hidden, so that finding it active later proves the finish switched it on.
        effect.SetActive(false);
        confetti = &effect.AddComponent<ParticleSystem>();
        end = &o.AddComponent<run::EndLevel>();
        // Shares the stage's player record, so a counted level can be read from the stage.
        end->Storage = s.storage;
        end->FinishEffect = confetti;
        end->Parent = parent;
        s.world.FinishBuilding(*parent);
    }
    SceneObject* parent = nullptr;
    ParticleSystem* confetti = nullptr;
    run::EndLevel* end = nullptr;
};

TEST(RunFinish, TheBallAtTheFinishCountsTheLevelAndOwesASpinASecondLater) {
    RunStage s;
    s.StartAndArm();
    Finish f(s);
    SceneObject& stranger = s.world.CreateObject("Stranger");
    // Tried first, while a wrong count would still show up as something other than 0.
    f.end->OnTriggerEnter2D(stranger);
    EXPECT_EQ(s.storage->AmountPlayed, 0) << "only the ball finishes";

    f.end->OnTriggerEnter2D(*s.ballObject);
    EXPECT_TRUE(f.confetti->gameObject().activeSelf());
    EXPECT_FALSE(s.img->activeSelf());
    EXPECT_FALSE(s.ball->_active);
    EXPECT_EQ(s.storage->AmountPlayed, 1);
    // The new count must also reach the preferences, from which the next run reads its level.
    EXPECT_EQ(Prefs::GetInt("Level"), 1);
    // The level is counted at once, but the spin is owed only after a second.
    s.Seconds(0.95);
    EXPECT_EQ(s.spinner->NumberOfSpins, 0);
    s.Seconds(0.1);
    EXPECT_EQ(s.spinner->NumberOfSpins, 1);
}

TEST(RunFinish, EndlessRunsHaveNoFinish) {
    RunStage s({.gameType = progress::GameMode::Endless});
    // Built after the stage so that the mode is already known; no frame runs, so the parent has to
    // be hidden while the finish is being created.
    Finish f(s);
    EXPECT_FALSE(f.parent->activeSelf());
}

TEST(RunFinish, TheNextLevelLoadsASecondAfterFinishLevel) {
    RunStage s;
    s.Frames(2);
    // The difference from a death: a reload after a lost run clears the total, and moving on to
    // the next level keeps it.
    run::PointCalculation::TotalPoints = 90;
    s.gui->FinishLevel();
    s.Seconds(0.95);
    ASSERT_FALSE(s.SceneReloaded());
    s.Seconds(0.1);
    EXPECT_TRUE(s.SceneReloaded());
    EXPECT_FLOAT_EQ(run::PointCalculation::TotalPoints, 90) << "points carry over to the next level";
}

// ---- Boost --------------------------------------------------------------------------------------

TEST(RunBoost, CarriesTheBallHalfwayDownWithItsControlOff) {
    // Without gravity the height at the end is the boost's doing alone.
    RunStage s({.gravity = 0});
    s.Frames(2);
    s.handler->BoostStart();
    EXPECT_FALSE(s.ball->_active);
    s.Seconds(1);
    EXPECT_FALSE(s.ball->_active);
    // 2.05 s after the boost began, just past its two seconds, control is back and the ball is at
    // 15 of its 30 units.
    s.Seconds(1.05);
    EXPECT_TRUE(s.ball->_active);
    EXPECT_NEAR(s.ballObject->transform.position().y, kStartHeight / 2, 1e-4);
}

}  // namespace
