// The pause in the shipped game scene: what pauses the run, what stands still under the panel, the count
// after Resume, Esc's second press, and leaving a paused run.
#include <gtest/gtest.h>

#include <string>

#include "ads/TimerToSeeAdd.h"
#include "options/PauseMenu.h"
#include "platform/audio/AudioMixer.h"
#include "platform/base/Clock.h"
#include "platform/core/Input.h"
#include "platform/core/Systems.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/SceneLoader.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "rewards/Spinner.h"
#include "run/MainBall.h"
#include "sound/BackMusic.h"
#include "support/TempFolder.h"

namespace {

using options::PauseMenu;
using platform::Key;
using platform::Time;

constexpr double kFrame = 1.0 / 60;

// Plays the shipped game scene frame by frame with a clock the test controls. Input goes in
// through the world's input state, or straight to a button with Click, and a frame must run before
// its effect is checked.
class PauseTest : public ::testing::Test {
  protected:
    PauseTest() {
        platform::DataFolder::Set(data.Path());
        platform::Prefs::Open(data.Path());
        platform::Systems::InstallAll(world, platform::SystemOptions{true});
        platform::RegisterSceneFiles(world, platform::AssetFolder::File("scenes"));
        platform::InstallSceneFiles(world);
        // The load is followed by two frames, so each test finds the game scene in place and its
        // objects started.
        platform::SceneManager::LoadScene("2_Game");
        Frames(2);
    }
    ~PauseTest() override {
        // The scene's objects are cleared while the preference store is still open, and the store
        // is closed after them.
        world.Clear();
        platform::Prefs::Close();
    }

    // Frames of 1/60 s with the local clock moving along, as on a device.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the frame, so code that reads it during the frame sees the
            // new time. Both advance by the same step; leaving one out would part real time from
            // frame time, and the pause count depends on real time.
            clock.Advance(kFrame);
            world.RunFrame(kFrame);
        }
    }
    // Press and release fall in separate frames, so the game sees the finger go down and then up,
    // as it would with a real tap.
    void Tap(platform::Vector2 at) {
        world.input().Press(at);
        Frames(1);
        world.input().Release(at);
        Frames(1);
    }
    // Calls the button directly, bypassing layout and hit testing. Use Tap where it matters
    // whether a press on the screen gets through.
    void Click(const std::string& path) { world.FindByPath(path)->GetComponent<platform::Button>()->Click(); }
    // Asks for activity in the hierarchy, so an object under a hidden parent counts as not shown.
    bool Shown(const std::string& path) { return world.FindByPath(path)->activeInHierarchy(); }
    std::string CountText() {
        return world.FindByPath("Interface/Pause/Countdown")->GetComponent<platform::Text>()->text;
    }
    platform::Vector3 Ball() { return world.FindByPath("Ball")->transform.position(); }

    platform::tests::TempFolder data;
    // Declared before the world, so it outlives the world when the members are destroyed.
    platform::TestClock clock{1000};
    platform::World world;
};

TEST_F(PauseTest, LosingTheFocusFreezesTheRunUnderThePanelAndTapsDoNotReachTheBall) {
    world.input().PressOnField();  // the first tap drops the ball
    Frames(1);
    world.input().Release(platform::InputState::kFieldCentre);
    // Half a second of falling, so the ball is in motion when the focus is lost and a failed
    // freeze would show as a change of position.
    Frames(30);
    world.input().LoseFocus();
    Frames(1);
    ASSERT_TRUE(PauseMenu::Holds());
    EXPECT_TRUE(Shown("Interface/Pause/Panel"));
    EXPECT_FALSE(Shown("Interface/Pause/Button"));
    EXPECT_EQ(Time::timeScale(), 0);

    const platform::Vector3 before = Ball();
    // Five taps over 105 frames, nearly two seconds, give both a jump and a plain fall the time to
    // appear.
    for (int i = 0; i < 5; ++i) {
        world.input().PressOnField();
        Frames(1);
        world.input().Release(platform::InputState::kFieldCentre);
        Frames(20);
    }
    // The comparison is exact: a held run may not drift even slightly.
    EXPECT_EQ(Ball(), before) << "no jump, no fall";
    EXPECT_TRUE(PauseMenu::Holds());
}

// The music rests under the panel and while the player is away, without touching what the switches set.
TEST_F(PauseTest, TheMusicFadesOutWhilePausedOrAwayAndBackWhenPlayResumes) {
    ASSERT_TRUE(sound::BackMusic::Instance) << "the game scene brings its music";
    platform::AudioMixer::Reset();  // one mixer a process: no fade left from another test
    const platform::AudioMixer mixer = platform::AudioMixer::Main();
    // Reads the fade of the music group, which is kept apart from the volume that the sound
    // switches set; both are checked below.
    auto music = [&] { return mixer.GroupFade("Music"); };
    Frames(2);
    EXPECT_EQ(music(), 1);
    world.input().PressKey(Key::Pause);
    // Nine frames are 0.15 s, part of the way down. Ten more make 19 frames, about 0.32 s, by when
    // the fade has reached 0.
    Frames(9);
    EXPECT_GT(music(), 0) << "a fade, not a cut";
    Frames(10);
    EXPECT_EQ(music(), 0) << "silent within about a third of a second";
    float bg = 0;
    // Asserted because `bg` starts at 0, the expected value, so a failed read would otherwise pass
    // unnoticed.
    ASSERT_TRUE(mixer.GetFloat("VolumeBG", bg));
    EXPECT_EQ(bg, 0) << "the switch still says on: the fade is not the switch";
    EXPECT_EQ(mixer.GroupFade("SFX"), 1) << "the effects are left alone (the buttons still click)";
    Click("Interface/Pause/Panel/Card/Resume");
    // 180 frames for the three counts and 20 for the fade. Checking sooner would catch the music
    // on its way up.
    Frames(3 * 60 + 20);  // the count, then the fade back in
    EXPECT_FALSE(PauseMenu::Holds());
    EXPECT_EQ(music(), 1);
    // This goes through the away flag and not the pause, showing that absence alone silences the
    // music too.
    world.input().away = true;  // the window lost the focus or was minimised
    Frames(20);
    EXPECT_EQ(music(), 0);
    world.input().away = false;
}

TEST_F(PauseTest, ResumeCountsThreeTwoOneInRealTimeThenTheRunMovesAsItDidBefore) {
    world.input().PressKey(Key::Pause);
    Frames(1);
    ASSERT_TRUE(PauseMenu::Holds());
    // Written while the pause is on, so it must not start the run. The frame after it still shows
    // 0, and the value comes back at the end of the count.
    Time::SetTimeScale(0.5f);  // as a revival under the panel would set it
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 0) << "the pause holds the run";

    Click("Interface/Pause/Panel/Card/Resume");
    // One frame brings up "3"; then each 60 frames take one digit away, and the third batch ends
    // the count. Time scale is 0 throughout, so the count cannot be running on scaled time.
    Frames(1);
    EXPECT_FALSE(Shown("Interface/Pause/Panel"));
    EXPECT_TRUE(Shown("Interface/Pause/Countdown"));
    EXPECT_EQ(CountText(), "3");
    Frames(60);
    EXPECT_EQ(CountText(), "2");
    Frames(60);
    EXPECT_EQ(CountText(), "1");
    EXPECT_EQ(Time::timeScale(), 0);
    Frames(60);
    EXPECT_FALSE(Shown("Interface/Pause/Countdown"));
    EXPECT_TRUE(Shown("Interface/Pause/Button"));
    EXPECT_FALSE(PauseMenu::Holds());
    // The run gets back the 0.5 set during the pause, not a plain 1, so slow motion survives a
    // pause.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
}

TEST_F(PauseTest, ThePauseButtonTakesThePressBeforeTheBallSeesIt) {
    const platform::Vector3 before = Ball();
    // The button's place is taken from the laid-out canvas, so the test keeps working when the
    // button is moved in the scene.
    const platform::Rect button =
        platform::Canvas::LayoutOf(*world.FindByPath("Interface/Pause/Button"))->Bounds();
    const platform::Vector2 on{button.x + button.width / 2, button.y + button.height / 2};
    world.input().Press(on);
    Frames(1);
    // Checked before the release. Pausing on the release would be too late, as the ball reacts to
    // the press.
    EXPECT_TRUE(PauseMenu::Holds()) << "it pauses as the finger goes down";
    world.input().Release(on);
    Frames(10);
    EXPECT_EQ(Ball(), before) << "the ball neither dropped nor jumped";
}

// Key::Pause switches between panel and count. Key::Back has three steps here: during the count it
// brings the panel back, on the panel it shows the hint, and with the hint showing it asks to
// quit.
TEST_F(PauseTest, PToggles_EscPausesThenQuitsOnlyOnASecondPressOnThePanel) {
    world.input().PressKey(Key::Pause);
    Frames(1);
    EXPECT_TRUE(Shown("Interface/Pause/Panel"));
    world.input().PressKey(Key::Pause);
    Frames(1);
    EXPECT_FALSE(Shown("Interface/Pause/Panel"));
    EXPECT_TRUE(Shown("Interface/Pause/Countdown"));

    world.input().PressKey(Key::Back);
    Frames(1);
    EXPECT_TRUE(Shown("Interface/Pause/Panel")) << "Esc during the count pauses again";
    // The press that interrupted the count must not be taken for the first of the two presses that
    // quit.
    EXPECT_FALSE(world.input().quitRequested);
    world.input().PressKey(Key::Back);
    Frames(1);
    EXPECT_TRUE(Shown("Interface/Pause/Panel/Card/QuitHint"));
    EXPECT_FALSE(world.input().quitRequested);
    world.input().PressKey(Key::Back);
    Frames(1);
    EXPECT_TRUE(world.input().quitRequested);
}

TEST_F(PauseTest, TheRescueCountdownStandsStillWhilePaused) {
    // The offer is opened by hand with the run frozen, so its countdown has to advance although
    // the time scale is 0. That means a pause cannot hold it by the time scale alone.
    world.FindByPath("Interface/VideoTry")->SetActive(true);
    Time::SetTimeScale(0);
    Frames(70);
    const auto digits = [&] {
        return world.FindByPath("Interface/VideoTry/Panel/Countdown")->GetComponent<platform::Text>()->text;
    };
    EXPECT_EQ(digits(), "6");
    world.input().LoseFocus();
    Frames(1);
    Frames(600);  // ten seconds away: the offer would long have run out
    EXPECT_EQ(digits(), "6");
    EXPECT_FALSE(world.scenes().pendingLoad);
    Click("Interface/Pause/Panel/Card/Resume");
    // After the three counts the time scale goes back to what it was before the pause, which here
    // is 0 and not 1.
    Frames(180);
    EXPECT_EQ(Time::timeScale(), 0) << "the offer's frozen run stays frozen";
    // The next digit comes a second after the count ends. Had the offer run during the count as
    // well, these 240 frames would have cost it about four digits and not one.
    Frames(60);
    EXPECT_EQ(digits(), "5");
}

// Time scale and input state are not part of the scene being left, so going away from the panel
// has to put them back, or the next scene would start frozen or deaf to the field.
TEST_F(PauseTest, LeavingAPausedRunLeavesNoFrozenTimeOrHeldFinger) {
    world.input().PressKey(Key::Pause);
    Frames(1);
    Click("Interface/Pause/Panel/Card/Modes");
    Frames(1);
    EXPECT_EQ(world.scenes().active.name, "3_ModeSelect");
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(world.input().interfaceOnly);
}

// From the finish until the wheel has paid, the panel's ways out of the scene wait, dimmed, with the
// reason shown: leaving then would lose the spin the level is owed. A tap on them does nothing, the wheel
// waits under the panel; once the prize is paid they lead on.
TEST_F(PauseTest, ThePanelsWaysOutWaitForTheFinishedLevelsPrize) {
    // First makes sure that the button hit at that point is the intended one, so a tap without
    // effect cannot be explained by something covering it. The assertion leaves this lambda and
    // not the test.
    const auto tapOn = [&](const char* path) {
        const platform::Vector2 at = platform::Canvas::LayoutOf(*world.FindByPath(path))->Bounds().center();
        ASSERT_EQ(platform::Canvas::ButtonAt(world, at),
                  world.FindByPath(path)->GetComponent<platform::Button>());
        Tap(at);
    };
    // True when both buttons are disabled and the reason is visible. A false result means that at
    // least one of the three no longer holds, so the end of the test also checks the hint and taps
    // a button.
    const auto held = [&] {
        return !world.FindByPath("Interface/Pause/Panel/Card/Modes")
                    ->GetComponent<platform::Button>()
                    ->interactable &&
               !world.FindByPath("Interface/Pause/Panel/Card/Balls")
                    ->GetComponent<platform::Button>()
                    ->interactable &&
               Shown("Interface/Pause/Panel/Card/PrizeFirst");
    };
    // Belongs to the game scene, so the reference is good only until the last tap leads to another
    // scene.
    const rewards::Spinner& wheel = *rewards::Spinner::instance;
    Frames(30);
    Tap({270, 300});  // arms the ball
    // Puts the ball straight on the finish instead of playing the level through.
    world.FindByPath("Ball")->transform.SetPosition(world.FindByPath("Finish")->transform.position());
    Frames(2);
    ASSERT_EQ(wheel.NumberOfSpins, 0) << "the spin is owed a second after the finish";
    // Paused before the spin is owed, and again while the wheel turns.
    for (const int framesOn : {0, 150}) {
        SCOPED_TRACE(framesOn);
        Frames(framesOn);
        world.input().PressKey(Key::Pause);
        Frames(1);
        // Read after the frame that pauses, so the comparison covers the paused time alone.
        const float turned = wheel.transform().rotation();
        Frames(40);  // the card pops in
        EXPECT_EQ(wheel.transform().rotation(), turned) << "the wheel stands still under the panel";
        ASSERT_TRUE(Shown("Interface/Pause/Panel"));
        EXPECT_TRUE(held());
        tapOn("Interface/Pause/Panel/Card/Modes");
        tapOn("Interface/Pause/Panel/Card/Balls");
        Frames(1);
        EXPECT_EQ(world.scenes().active.name, "2_Game");
        EXPECT_FALSE(world.scenes().pendingLoad);
        Click("Interface/Pause/Panel/Card/Resume");
        // The count takes 180 frames; the other ten let the run move again before the next pass.
        Frames(190);  // the count
    }
    EXPECT_TRUE(wheel.SpinWheel) << "the wheel turns";
    // The limit of 1500 frames, 25 s, keeps a wheel that does not stop from hanging the test; the
    // assertion after it then fails. Both conditions are needed, as a spin can be owed before the
    // wheel starts to turn.
    for (int i = 0; i < 1500 && (wheel.NumberOfSpins > 0 || wheel.SpinWheel); ++i) Frames(1);
    ASSERT_FALSE(wheel.SpinWheel);
    world.input().PressKey(Key::Pause);
    // Time for the card to reach its place, since the tap below goes by the button's position on
    // the screen.
    Frames(40);
    EXPECT_FALSE(held()) << "paid: the ways out open";
    EXPECT_FALSE(Shown("Interface/Pause/Panel/Card/PrizeFirst"));
    tapOn("Interface/Pause/Panel/Card/Modes");
    Frames(1);
    EXPECT_EQ(world.scenes().active.name, "3_ModeSelect");
}

}  // namespace
