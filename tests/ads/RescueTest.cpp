// The rescue offer: the popup from its template over a small game scene, its countdown on a test clock,
// and the rescue video through the desktop stand-in of the video service.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ads/AdManager.h"
#include "ads/TimerToSeeAdd.h"
#include "platform/base/Clock.h"
#include "platform/services/RewardedVideo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "run/RunStage.h"

namespace {

using namespace run_stage;
using run::PointCalculation;

/// The game-scene stage with the ad bridge created with the scene and the rescue popup placed under a
/// canvas, given the three links a placing scene gives it: the GuiHandler for the countdown and the
/// no-thanks button, the ad bridge for the continue button.
class RescueStage {
  public:
    RescueStage() {
        RewardedVideo::Reset();
        SceneObject& adsObject = Building("Ads");
        ads = &adsObject.AddComponent<ads::AdManager>();
        s.world.FinishBuilding(adsObject);
        SceneObject& canvas = Building("Canvas");
        canvas.AddComponent<Canvas>();
        s.world.FinishBuilding(canvas);

        popup = &Instantiate(Template::Load("VideoTry"), &canvas.transform);
        SceneObject& countdown = Child("Panel/Countdown");
        timer = countdown.GetComponent<ads::TimerToSeeAdd>();
        digits = countdown.GetComponent<Text>();
        ring = Child("Panel/Ring").GetComponent<Image>();
        watch = Child("Panel/Watch").GetComponent<Button>();
        decline = Child("Panel/Decline").GetComponent<Button>();
        timer->GuiHandler = s.gui;
        watch->onClick = {Button::Bind(*ads, "ShowRescueRewardedAd")};
        decline->onClick = {Button::Bind(*s.gui, "RestartLevel")};
        s.gui->VideoTry = popup;
        s.Frames(1);  // the run has started
    }
    ~RescueStage() { RewardedVideo::Reset(); }

    /// Frames of 1/60 s with the local clock moving along, as on a device.
    void Wait(double seconds) {
        const long frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) {
            clock.Advance(kFrame);
            s.Frames(1);
        }
    }
    /// The clock jumps to `seconds` after the offer showed; then one frame.
    void At(double seconds) {
        clock.Set(shownAt + seconds);
        s.Frames(1);
    }
    /// Shows the offer as the run handler does after a death far enough down.
    void Offer() {
        s.progressBar->SetFillAmount(0.5f);
        shownAt = clock.Now();
        s.gui->ShowRestart();
        ASSERT_TRUE(popup->activeSelf());
    }
    void TapOn(const Button& button) {
        const Vector2 at = Canvas::LayoutOf(button.gameObject())->Bounds().center();
        s.world.input().Press(at);
        Wait(kFrame);
        s.world.input().Release(at);
        Wait(kFrame);
    }
    bool Restarted() { return s.SceneReloaded(); }

    TestClock clock{1000};
    double shownAt = 0;
    RunStage s;
    ads::AdManager* ads = nullptr;
    SceneObject* popup = nullptr;
    ads::TimerToSeeAdd* timer = nullptr;
    Text* digits = nullptr;
    Image* ring = nullptr;
    Button* watch = nullptr;
    Button* decline = nullptr;

  private:
    SceneObject& Building(const std::string& name) {
        SceneObject& o = s.world.CreateObject(name);
        s.world.BeginBuilding(o);
        return o;
    }
    SceneObject& Child(const std::string& path) { return popup->transform.Find(path)->gameObject(); }
};

// ---- The countdown --------------------------------------------------------------------------------

TEST(RescueCountdown, CountsSevenWholeSecondsOnTheClockThenRestartsPastSevenPointThree) {
    RescueStage r;
    PointCalculation::TotalPoints = 55;
    r.Offer();
    ASSERT_FLOAT_EQ(r.s.world.time().timeScale, 0) << "the offer freezes the run";
    struct Step {
        double at;
        const char* digits;
        float ring;  // fill and alpha alike
    };
    const Step steps[] = {
        {0, "7", 1},         {0.99, "7", (7 - 0.99f) / 7},
        {1, "6", 6.0f / 7},  {2, "5", 5.0f / 7},
        {3, "4", 4.0f / 7},  {3.5, "4", 0.5f},
        {4, "3", 3.0f / 7},  {5, "2", 2.0f / 7},
        {6, "1", 1.0f / 7},  {7, "0", 0},
        {7.2, "0", 0},       {7.3, "0", 0},
        {7.3000001, "0", 0},  // past 7.3 but not past the float 7.3 widened
    };
    for (const Step& c : steps) {
        SCOPED_TRACE(c.at);
        r.At(c.at);  // one frame per step: the clock drives the countdown, not the frames
        EXPECT_EQ(r.digits->text, c.digits);
        EXPECT_NEAR(r.ring->fillAmount(), c.ring, 1e-6);
        EXPECT_NEAR(r.ring->color.a, c.ring, 1e-6) << "the ring fades as it drains";
        ASSERT_FALSE(r.Restarted());
    }
    r.At(7.31);
    EXPECT_TRUE(r.Restarted());
    EXPECT_FLOAT_EQ(PointCalculation::TotalPoints, 0);
}

TEST(RescueCountdown, FramesWithoutClockTimeLeaveItStanding) {
    RescueStage r;
    r.Offer();
    r.s.Frames(600);  // ten seconds of frames, scaled and unscaled, but the clock stands still
    EXPECT_EQ(r.digits->text, "7");
    EXPECT_FALSE(r.Restarted());
}

TEST(RescueCountdown, ShowingThePopupAgainStartsFromSevenWithAFullOpaqueRing) {
    RescueStage r;
    r.Offer();
    r.At(5.5);
    ASSERT_EQ(r.digits->text, "2");
    r.popup->SetActive(false);
    r.At(6.5);
    r.popup->SetActive(true);
    r.s.Frames(1);
    EXPECT_EQ(r.digits->text, "7");
    EXPECT_FLOAT_EQ(r.ring->fillAmount(), 1);
    EXPECT_FLOAT_EQ(r.ring->color.a, 1);
    r.At(6.5 + 7.31);
    EXPECT_TRUE(r.Restarted()) << "counted from the second showing";
}

TEST(RescueCountdown, TheCardPopsInAndNoThanksComesASecondLaterThenRestartsAtOnce) {
    RescueStage r;
    PointCalculation::TotalPoints = 80;
    PointCalculation::TotalPointsEndless = 80;
    r.Offer();
    const Transform& card = *r.popup->transform.Find("Panel");
    EXPECT_EQ(card.localScale, Vector3{}) << "the card grows in from nothing";
    r.Wait(0.6);
    EXPECT_EQ(card.localScale, Vector3::One()) << "in real time, though the run is frozen";
    EXPECT_FALSE(r.decline->gameObject().activeSelf());
    r.TapOn(*r.decline);
    EXPECT_FALSE(r.Restarted()) << "a tap on the empty place of no thanks does nothing";
    r.Wait(0.4);
    ASSERT_TRUE(r.decline->gameObject().activeSelf());
    r.TapOn(*r.decline);
    EXPECT_TRUE(r.Restarted());
    EXPECT_FLOAT_EQ(PointCalculation::TotalPoints, 0);
    EXPECT_FLOAT_EQ(PointCalculation::TotalPointsEndless, 0);
}

// ---- The rescue video -----------------------------------------------------------------------------

TEST(RescueVideo, AFinishedVideoRevivesTheBallWhereItDied) {
    RescueStage r;
    r.s.StartAndArm();
    r.Wait(0.6);  // falling
    r.s.progressBar->SetFillAmount(0.6f);
    r.s.ball->TouchObstacle({}, {});
    const Vector3 diedAt = r.s.ballObject->transform.position();
    r.Wait(1.5);  // the run handler offers the rescue a second later
    ASSERT_TRUE(r.popup->activeSelf());
    ASSERT_TRUE(r.ads->RewardedAdReady);

    r.TapOn(*r.watch);
    ASSERT_TRUE(RewardedVideo::IsShowing());
    r.Wait(RewardedVideo::kVideoSeconds - 0.1);
    EXPECT_TRUE(r.popup->activeSelf()) << "the frozen run waits under the video";
    EXPECT_FLOAT_EQ(r.s.world.time().timeScale, 0);
    r.Wait(0.2);

    EXPECT_FALSE(r.Restarted());
    EXPECT_FALSE(r.popup->activeSelf());
    EXPECT_FLOAT_EQ(r.s.world.time().timeScale, 1);
    EXPECT_EQ(r.s.ballObject->transform.position(), diedAt);
    EXPECT_EQ(r.s.BallFields()["_active"], true);
    r.Wait(10);
    EXPECT_FALSE(r.Restarted()) << "the countdown went with the popup";
}

TEST(RescueVideo, ASkippedOrFailedVideoRestarts) {
    struct Case {
        const char* name;
        bool fail;
    };
    for (const Case c : {Case{"skipped", false}, Case{"failed", true}}) {
        SCOPED_TRACE(c.name);
        RescueStage r;
        r.Wait(RewardedVideo::kReadyDelay);
        PointCalculation::TotalPoints = 30;
        r.Offer();
        r.Wait(0.6);  // the card has popped in
        RewardedVideo::SetSimulatedFailure(c.fail);
        r.TapOn(*r.watch);
        if (!c.fail) {
            r.Wait(1);
            ASSERT_FALSE(r.Restarted()) << "still watching";
            RewardedVideo::Close();
            r.s.Frames(1);
        }
        EXPECT_TRUE(r.Restarted());
        EXPECT_FLOAT_EQ(PointCalculation::TotalPoints, 0);
    }
}

TEST(RescueVideo, APressWhileNoVideoIsReadyChangesNothing) {
    RescueStage r;  // the service was started with the scene: a video is a couple of seconds away
    r.Offer();
    r.Wait(1);
    ASSERT_FALSE(r.ads->RewardedAdReady);
    r.TapOn(*r.watch);
    EXPECT_FALSE(RewardedVideo::IsShowing());
    EXPECT_TRUE(r.popup->activeSelf());
    EXPECT_FALSE(r.Restarted()) << "no failure result either";
    r.Wait(2.5);
    EXPECT_EQ(r.digits->text, "4") << "the countdown runs on";
    EXPECT_TRUE(r.ads->RewardedAdReady) << "and the video has become ready meanwhile";
}

TEST(RescueVideo, TheCountdownStandsStillUnderThePlayingVideoAndAWatchedOneRevives) {
    RescueStage r;
    r.Wait(RewardedVideo::kReadyDelay);
    r.Offer();
    r.Wait(3);
    r.TapOn(*r.watch);
    ASSERT_TRUE(RewardedVideo::IsShowing());
    const std::string digits = r.digits->text;
    const float ring = r.ring->fillAmount();
    r.Wait(RewardedVideo::kVideoSeconds - 0.1);  // far past the 7.3 seconds of the offer
    ASSERT_TRUE(RewardedVideo::IsShowing());
    EXPECT_FALSE(r.Restarted()) << "the video's time is not the offer's";
    EXPECT_EQ(r.digits->text, digits);
    EXPECT_FLOAT_EQ(r.ring->fillAmount(), ring);
    r.Wait(0.2);
    EXPECT_FALSE(r.Restarted());
    EXPECT_FALSE(r.popup->activeSelf()) << "the finished video revived the ball";
    EXPECT_FLOAT_EQ(r.s.world.time().timeScale, 1);
}

}  // namespace
