/*
 * Follows the ball through a run: the first tap that arms it, jumps, contacts, dashes, revival and
 * being switched off. Tests call the ball's methods directly or send taps through the stage, then
 * let frames pass so that tweens and delayed calls can act. Private state is read through the
 * stage's field dump. Waits are chosen to fall just before or just after a delay, so a changed
 * duration in the ball will show up here. The last test needs no stage and checks the real skin
 * list.
 */
#include "run/MainBall.h"

#include <gtest/gtest.h>

#include "platform/tween/Tween.h"
#include "run/RunStage.h"

namespace {

using namespace run_stage;

// ---- Taps: arming, jumping, the height rule ------------------------------------------------------

TEST(MainBallTaps, TheArmingTapOnlyLetsTheBallFall) {
    // The same call to Jump has two meanings: on a hanging ball it only arms, and on an armed ball
    // it jumps. The first half of this test proves that nothing belonging to a jump leaks into the
    // arming.
    RunStage s;
    s.Frames(2);
    ASSERT_FLOAT_EQ(s.body->gravityScale, 0) << "the ball hangs still until the first tap";
    ASSERT_FALSE(s.collider->enabled());
    ASSERT_FLOAT_EQ(s.ballObject->transform.localScale.x, 0.5f);

    s.ball->Jump();
    EXPECT_FLOAT_EQ(s.body->gravityScale, 2);
    EXPECT_EQ(s.body->velocity(), (Vector2{0, 0})) << "no impulse";
    EXPECT_TRUE(s.collider->enabled());
    EXPECT_TRUE(s.trail->activeSelf());
    EXPECT_TRUE(s.puff->isEmitting());
    EXPECT_FALSE(tween::IsTweening(&s.img->transform)) << "no squash";
    EXPECT_EQ(s.OneShotsOf(*s.oneShots), 0) << "no jump sound";
    EXPECT_FLOAT_EQ(s.Hammer(), 1);
    // As long as the wait after the real jump below, by which time growth is complete, so an
    // unchanged scale means that no growth was started.
    s.Seconds(0.3);
    EXPECT_FLOAT_EQ(s.ballObject->transform.localScale.x, 0.5f) << "no growth";

    // This one jumps: the hammer shrinks by 0.03, from 1 to 0.97, and the ball grows by 0.05, from
    // 0.5 to 0.55.
    s.ball->Jump();
    // Read before another frame runs, so gravity has not yet taken anything from the speed.
    EXPECT_FLOAT_EQ(s.body->velocity().y, 8) << "PowerForMoveUp on a body of mass 1";
    EXPECT_TRUE(tween::IsTweening(&s.img->transform));
    EXPECT_EQ(s.OneShotsOf(*s.oneShots), 1);
    EXPECT_FLOAT_EQ(s.Hammer(), 0.97f);
    EXPECT_EQ(s.animator->CurrentState(), "PlayerTap");
    s.Seconds(0.3);
    EXPECT_NEAR(s.ballObject->transform.localScale.x, 0.55f, 1e-5);
}

TEST(MainBallTaps, TheSquashStretchesThenFlattensAndEndsRound) {
    RunStage s;
    s.StartAndArm();
    s.ball->Jump();
    // The squash runs in three parts: up to 0.1 s it grows tall, up to 0.3 s it grows wide, and up
    // to 0.5 s it returns to round. The waits add up to those three moments.
    s.Seconds(0.1);
    EXPECT_NEAR(s.img->transform.localScale.y, 2, 1e-4) << "tall after the first 0.1 s";
    s.Seconds(0.2);
    EXPECT_NEAR(s.img->transform.localScale.x, 2, 1e-4) << "wide after 0.3 s";
    s.Seconds(0.2);
    EXPECT_EQ(s.img->transform.localScale, Vector3::One());
}

TEST(MainBallTaps, ATapMoreThanFiveUnitsAboveTheLowestPointIsIgnored) {
    struct Case {
        float above;
        bool arms;
    };
    // The limit itself still counts as near enough: 5.0 above is accepted, 5.01 is not.
    for (const Case c : {Case{5.0f, true}, Case{5.01f, false}}) {
        SCOPED_TRACE(c.above);
        RunStage s;
        s.Frames(2);  // placed at the start, and the start taken as the lowest point
        s.ballObject->transform.SetPosition({0, kStartHeight + c.above, 0});
        // The ball has not been armed yet, so the collider coming on is the sign that the tap was
        // accepted.
        s.Press();
        EXPECT_EQ(s.collider->enabled(), c.arms);
    }
}

TEST(MainBallTaps, AFallOfThreeUnitsASecondOrFasterShowsTheTrail) {
    struct Case {
        float speed;
        bool fast;
    };
    // Arming switches the trail on, so its absence at -2.99 shows that a slower ball has it
    // switched off again.
    for (const Case c : {Case{-3, true}, Case{-2.99f, false}}) {
        SCOPED_TRACE(c.speed);
        RunStage s({.gravity = 0});  // no gravity: the speed set stays exactly as it is
        s.StartAndArm();
        s.body->SetVelocity({0, c.speed});
        s.Frames(1);
        EXPECT_EQ(s.trail->activeSelf(), c.fast);
        EXPECT_EQ(s.animator->CurrentState() == "PlayerDown", c.fast);
    }
}

TEST(MainBallTaps, GrowthStopsFromScaleFive) {
    struct Case {
        float from, to;
    };
    // The limit is tested before growing and does not cap the result: 4.98 is below five and gets
    // its full 0.05, ending at 5.03, while 5.0 stays as it is.
    for (const Case c : {Case{4.98f, 5.03f}, Case{5.0f, 5.0f}}) {
        SCOPED_TRACE(c.from);
        RunStage s;
        s.StartAndArm();
        // Set after arming and before the jump, because the jump grows the ball from the scale it
        // has at that moment.
        s.ballObject->transform.localScale = Vector3::Uniform(c.from);
        s.ball->Jump();
        s.Seconds(0.3);
        EXPECT_NEAR(s.ballObject->transform.localScale.x, c.to, 1e-5);
    }
}

// ---- Hazards ------------------------------------------------------------------------------------

TEST(MainBallHazards, ALethalContactKillsShakesAndTellsTheRunHandlerASecondLater) {
    RunStage s;
    s.StartAndArm();
    s.ball->TouchObstacle({1, 0, 0, 1}, {0, 0, 1, 1});
    EXPECT_FALSE(s.collider->enabled());
    EXPECT_FALSE(s.trail->activeSelf());
    EXPECT_FALSE(s.ball->_active);
    EXPECT_FLOAT_EQ(s.body->gravityScale, 0);
    EXPECT_EQ(s.animator->CurrentState(), "PlayerDie");
    EXPECT_TRUE(FieldsOf(*s.follow)["_ignore"].get<bool>()) << "the camera shakes";
    EXPECT_TRUE(s.Plays(*s.gameOver));

    // 0.95 s and then 0.1 s more put one check on each side of the one-second delay, so an early
    // decision fails as surely as a late one.
    s.Seconds(0.95);
    EXPECT_FALSE(s.videoTry->activeSelf());
    EXPECT_FALSE(s.world.scenes().pendingLoad);
    s.Seconds(0.1);
    EXPECT_FALSE(run::GamePlayHandler::canRestart) << "the run handler has decided";
}

TEST(MainBallHazards, WhileTheBallCannotLoseAContactOnlySwitchesColliderAndTrailOff) {
    RunStage s;
    s.StartAndArm();
    s.ball->MoveDown(4);
    s.Seconds(1.1);  // the dash is over; the two-second grace runs
    ASSERT_FALSE(s.BallFields()["IsInvisable"].get<bool>());
    // Switched on by hand so that the contact has a trail to switch off, whatever the dash left
    // behind.
    s.trail->SetActive(true);

    s.ball->TouchObstacle({}, {});
    EXPECT_FALSE(s.collider->enabled());
    EXPECT_FALSE(s.trail->activeSelf());
    EXPECT_TRUE(s.ball->_active);
    EXPECT_NE(s.animator->CurrentState(), "PlayerDie");
    EXPECT_FALSE(s.Plays(*s.gameOver));
    // Two seconds serve two checks: 3.1 s in all is past the dash and its grace, and a death
    // reported by the contact would have reached the run handler after one second.
    s.Seconds(2);
    EXPECT_TRUE(s.BallFields()["_canLose"].get<bool>()) << "the grace has ended";
    EXPECT_TRUE(run::GamePlayHandler::canRestart) << "nobody was told of a death";
}

TEST(MainBallHazards, AContactDuringADashAfterAJumpSoundsButDoesNotKill) {
    RunStage s;
    s.StartAndArm();
    s.ball->MoveDown(4);
    // The jump changes what the contact does: in the grace above it stays silent, here it sounds.
    // The dash is still running and keeps the ball alive.
    s.ball->Jump();  // as the pause trigger's release does
    s.ball->TouchObstacle({}, {});
    EXPECT_TRUE(s.Plays(*s.gameOver));
    EXPECT_TRUE(s.ball->_active);
    EXPECT_NE(s.animator->CurrentState(), "PlayerDie");
}

TEST(MainBallHazards, AFinishedBallCannotBeKilledEvenIfItArrivedDashing) {
    for (const bool dashing : {false, true}) {
        SCOPED_TRACE(dashing ? "finished during a dash" : "finished falling");
        RunStage s;
        s.StartAndArm();
        // The dashing case matters because the dash and its grace end on timers that may still be
        // running at the finish.
        if (dashing) s.ball->MoveDown(4);
        s.Frames(1);
        s.ball->Finish();
        EXPECT_FALSE(s.collider->enabled()) << "nothing in the shaft can meet it any more";
        // A dash takes about one second and the grace two, so 3.5 s leaves room for both. If the
        // end of the grace made a finished ball able to lose again, the contact below would kill
        // it.
        s.Seconds(3.5);  // past the end of a dash and of its grace
        s.ball->TouchObstacle({}, {});
        EXPECT_NE(s.animator->CurrentState(), "PlayerDie");
        EXPECT_FALSE(s.Plays(*s.gameOver));
        // Past the one-second delay between a death and the run handler's decision, so a wrongly
        // reported death would have shown by now.
        s.Seconds(1.1);
        EXPECT_TRUE(run::GamePlayHandler::canRestart) << "nobody was told of a death";
        EXPECT_FALSE(s.videoTry->activeSelf());
    }
}

// ---- The dash -----------------------------------------------------------------------------------

TEST(MainBallDash, DashesDownUntouchableThenGivesTwoSecondsOfGrace) {
    RunStage s;
    s.StartAndArm();
    // Taken after arming, since the ball may have moved by then and the dash is measured from
    // where it begins.
    const float from = s.ballObject->transform.position().y;
    s.ball->MoveDown(6);
    EXPECT_TRUE(s.BallFields()["IsInvisable"].get<bool>());
    s.Press();  // taps do nothing during the dash
    // A jump would have taken the hammer to 0.97.
    EXPECT_FLOAT_EQ(s.Hammer(), 1);
    s.Release();
    s.Seconds(1);
    EXPECT_NEAR(s.ballObject->transform.position().y, from - 6, 0.05);
    EXPECT_FALSE(s.BallFields()["IsInvisable"].get<bool>());
    EXPECT_FALSE(s.BallFields()["_canLose"].get<bool>());
    // Just past the two seconds of grace, which start when the dash ends and not when it begins.
    s.Seconds(2.05);
    EXPECT_TRUE(s.BallFields()["_canLose"].get<bool>());
}

TEST(MainBallDash, DoesNothingAfterTheFinishOrDuringADash) {
    RunStage s;
    s.StartAndArm();
    s.ball->MoveDown(6);
    s.Frames(1);
    // Measured one frame into the first dash, which therefore has at most 6 units left to go.
    const float during = s.ballObject->transform.position().y;
    s.ball->MoveDown(20);
    s.Seconds(1.1);
    // Seven units allow for the rest of the first dash and a little falling after it; a second
    // dash of 20 would go far beyond.
    EXPECT_GT(s.ballObject->transform.position().y, during - 7) << "the second dash was refused";

    s.ball->Finish();
    EXPECT_FALSE(s.img->activeSelf());
    EXPECT_TRUE(s.Plays(*s.victory));
    // The first dash ended during the wait above, so a flag set here could only come from this
    // call.
    s.ball->MoveDown(6);
    EXPECT_FALSE(s.BallFields()["IsInvisable"].get<bool>());
}

// ---- Revival ------------------------------------------------------------------------------------

/// Dies far enough down to be offered the rescue, and watches the video.
void DieAndRevive(RunStage& s) {
    // Half full is past the three tenths that level mode asks for before it offers a rescue; with
    // less, the scene would reload instead.
    s.progressBar->SetFillAmount(0.5f);
    s.ball->TouchObstacle({}, {});
    // The run handler decides one second after the death. A failed ASSERT below leaves this helper
    // only, and the calling test would go on.
    s.Seconds(1.05);
    ASSERT_TRUE(s.videoTry->activeSelf());
    ASSERT_FLOAT_EQ(s.world.time().timeScale, 0);
    s.gui->WatchVideo();
}

TEST(MainBallRevival, ABigBallComesBackAtScaleOneASmallOneKeepsItsSize) {
    struct Case {
        float scale, revived;
    };
    // Scale 3 is brought down to 1, while 0.8 is already below 1 and must not be raised to it.
    for (const Case c : {Case{3, 1}, Case{0.8f, 0.8f}}) {
        SCOPED_TRACE(c.scale);
        RunStage s;
        s.StartAndArm();
        s.ballObject->transform.localScale = Vector3::Uniform(c.scale);
        // The growth tween has not been started in this test, so the scale read afterwards is the
        // work of the revival alone.
        DieAndRevive(s);
        EXPECT_FALSE(s.videoTry->activeSelf());
        EXPECT_FLOAT_EQ(s.ballObject->transform.localScale.x, c.revived);
        EXPECT_TRUE(s.ball->_active);
        EXPECT_FLOAT_EQ(s.world.time().timeScale, 1);
        EXPECT_EQ(s.animator->CurrentState(), "PlayerUp");
    }
}

TEST(MainBallRevival, ATapWithinATenthOfASecondJumpsTheNextOneArms) {
    RunStage s;
    s.StartAndArm();
    DieAndRevive(s);

    s.Press();  // within 0.1 s: a full jump, with the collider still off
    EXPECT_FLOAT_EQ(s.Hammer(), 0.97f);
    EXPECT_FALSE(s.collider->enabled());
    s.Release();
    // Together with the two frames of the press and the release this passes the tenth of a second,
    // after which the ball waits for an arming tap again.
    s.Seconds(0.1);

    s.Press();
    // Still 0.97 from the first press; another jump would have made it 0.94.
    EXPECT_FLOAT_EQ(s.Hammer(), 0.97f) << "the arming tap leaves the hammer alone";
    EXPECT_TRUE(s.collider->enabled());
}

// ---- Contacts, skins, switching off -------------------------------------------------------------

TEST(MainBallContacts, ABonusContactRemovesTheBonusWithItsParent) {
    RunStage s;
    s.Frames(2);
    SceneObject& row = s.world.CreateObject("Row");
    SceneObject& bonus = s.world.CreateObject("Gem", &row.transform);
    bonus.tag = "Bonus";
    SceneObject& other = s.world.CreateObject("Plain", &row.transform);
    // A reference that turns false once the object is destroyed; a plain pointer would dangle and
    // could not be tested.
    Ref<SceneObject> gone = &row;

    // Shares its parent with the bonus, so a contact that ignored the tag would remove the same
    // row and be noticed.
    s.ball->OnTriggerEnter2D(other);
    s.Frames(1);
    EXPECT_TRUE(gone) << "an untagged contact is not a bonus";
    s.ball->OnTriggerEnter2D(bonus);
    EXPECT_TRUE(gone) << "still there until the end of the frame";
    s.Frames(1);
    EXPECT_FALSE(gone);
}

TEST(MainBallSkins, TheChosenSkinIsShownAndANumberPastTheListShowsTheFirst) {
    struct Case {
        int chosen, shown;
    };
    // The stage's list has two skins, 0 and 1. So 2 is the first number past its end, 51 is far
    // past it, and -1 checks the lower side.
    for (const Case c : {Case{1, 1}, Case{0, 0}, Case{2, 0}, Case{51, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.chosen);
        RunStage s({.skin = c.chosen});
        EXPECT_EQ(s.img->GetComponent<SpriteRenderer>()->sprite,
                  s.skins->_list[static_cast<size_t>(c.shown)]);
    }
}

TEST(MainBallSwitchingOff, DisablingStopsControlAndFreezesTweensWhereTheyAre) {
    RunStage s;
    s.StartAndArm();
    s.ball->Jump();
    // Halfway through the first 0.1 s of the squash, when the visual is neither round nor fully
    // stretched. A tween completed by the switch-off would not leave it in between.
    s.Seconds(0.05);
    s.ball->SetEnabled(false);
    EXPECT_FALSE(s.ball->_active);
    EXPECT_FALSE(tween::IsTweening(&s.img->transform));
    EXPECT_FALSE(tween::IsTweening(&s.ballObject->transform));
    EXPECT_NE(s.img->transform.localScale, Vector3::One()) << "killed without completing";
}

}  // namespace

namespace {

TEST(BallSkins, TheSkinListHoldsADistinctSkinForEverySkinNumber) {
    // The real list from the assets, unlike the two-skin list that the stage makes for itself.
    const auto skins = platform::Asset<collection::SpriteBallsSO>::Load("SpriteBallsSO");
    // The collection has a fixed number of slots, and a shorter list would make the higher numbers
    // fall back to the first skin.
    ASSERT_EQ(skins->_list.size(), static_cast<size_t>(collection::UnlockBallsData::kSlots));
    for (size_t i = 0; i < skins->_list.size(); ++i) {
        ASSERT_TRUE(skins->_list[i].valid()) << i;
        // Comparing with the earlier entries alone covers each pair once and skips comparing a
        // skin with itself.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(skins->_list[i].id(), skins->_list[j].id()) << i << " and " << j;
    }
}

}  // namespace
