// The interface's motion effects on a bare world with the engine's systems: the pop-in and the delayed
// show run on real time and must carry on while the run is frozen; the pulse must not.
#include <gtest/gtest.h>

#include "panels/EnableAfterLevel10.h"
#include "panels/EnableAfterSec.h"
#include "panels/GlowAnimation.h"
#include "panels/PompAnim.h"
#include "panels/PopupOnEnable.h"
#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/ui/Animator.h"
#include "progress/Settings.h"
#include "progress/Storage.h"

namespace {

using namespace platform;

// Every frame is fed this same step by hand, so the timings below depend on the number of frames
// run and not on how fast the machine is.
constexpr double kFrame = 1.0 / 60;

class MotionEffects : public ::testing::Test {
  protected:
    MotionEffects() {
        Prefs::Close();  // an empty store in memory
        Systems::InstallAll(world, {.headless = true});
    }
    ~MotionEffects() override {
        // The world is a member and outlives this body, so its objects are cleared here, while the
        // store is still open, rather than afterwards by its own destructor.
        world.Clear();
        Prefs::Close();
    }

    // Adding 0.5 before the cast rounds to the nearest whole frame: 0.4 s gives 24 frames even if
    // the division lands just under 24, where plain truncation would run 23 and miss the peak.
    void Seconds(double s) {
        for (int i = 0, n = static_cast<int>(s / kFrame + 0.5); i < n; ++i) world.RunFrame(kFrame);
    }
    // Only the scale drops to 0; RunFrame is still handed full steps, so whatever runs on real
    // time keeps moving.
    void Freeze() { world.time().timeScale = 0; }
    float ScaleOf(const SceneObject& o) const { return o.transform.localScale.x; }

    World world;
};

TEST_F(MotionEffects, APopupGrowsPastItsSizeAndSettlesInRealTimeWhileTheRunIsFrozen) {
    SceneObject& popup = world.CreateObject("Popup");
    // Hidden before the effect is attached, so the first showing is the SetActive in the loop and
    // both rounds begin the same way.
    popup.SetActive(false);
    popup.AddComponent<panels::PopupOnEnable>();
    Freeze();
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing == 0 ? "first showing" : "shown again");
        popup.SetActive(true);
        EXPECT_EQ(popup.transform.localScale, Vector3{}) << "it starts from nothing";
        // The peak comes 24 frames in, and 12 more frames bring it down. The size is then compared
        // exactly, so the animation has to end on one itself and not merely close to it.
        Seconds(0.4);
        EXPECT_NEAR(ScaleOf(popup), 1.2f, 1e-4);
        Seconds(0.2);
        EXPECT_EQ(popup.transform.localScale, Vector3::One());
        Seconds(0.5);
        EXPECT_EQ(popup.transform.localScale, Vector3::One()) << "and stays";
        popup.SetActive(false);
    }
}

TEST_F(MotionEffects, APulseStandsStillWhileTheRunIsFrozenAndGoesOnAfter) {
    SceneObject& prompt = world.CreateObject("Prompt");
    prompt.AddComponent<panels::PompAnim>();
    world.RunFrame(kFrame);  // its first frame starts the pulse
    // These 15 frames are half of the rise, which tops out at 0.5 s. The frozen second must add
    // nothing, so 15 more reach 1.2; the size is back at 1 after 1 s of running time and at the
    // top again after 1.5 s.
    Seconds(0.25);
    const float midway = ScaleOf(prompt);
    EXPECT_GT(midway, 1.05f);
    EXPECT_LT(midway, 1.2f);
    Freeze();
    Seconds(1);
    EXPECT_EQ(ScaleOf(prompt), midway);
    world.time().timeScale = 1;
    Seconds(0.25);
    EXPECT_NEAR(ScaleOf(prompt), 1.2f, 1e-4) << "the top of the throb";
    Seconds(0.5);
    EXPECT_NEAR(ScaleOf(prompt), 1, 1e-4) << "and back, for ever";
    Seconds(0.5);
    EXPECT_NEAR(ScaleOf(prompt), 1.2f, 1e-4);
}

/// Counts the times its object is shown.
struct ShowCounter : Component {
    int shows = 0;
    void OnEnable() override { ++shows; }
};

TEST_F(MotionEffects, TheDelayedTargetShowsOnceASecondAfterTheLastEnablingEvenWhenFrozen) {
    SceneObject& offer = world.CreateObject("Offer");
    SceneObject& noThanks = world.CreateObject("NoThanks");
    // Starting at half size lets the later check prove that showing the target also sets its scale
    // to one.
    noThanks.transform.localScale = Vector3::Uniform(0.5f);
    // The holder stays inactive until Enable is assigned, so its first enabling already has a
    // target.
    offer.SetActive(false);
    offer.AddComponent<panels::EnableAfterSec>().Enable = &noThanks;
    int& shows = noThanks.AddComponent<ShowCounter>().shows;
    // Counting starts from here, leaving out any OnEnable that came with attaching the counter to
    // an active object.
    shows = 0;
    Freeze();

    offer.SetActive(true);
    EXPECT_FALSE(noThanks.activeSelf()) << "it vanishes at once";
    Seconds(0.6);
    offer.SetActive(false);
    Seconds(0.1);
    EXPECT_FALSE(noThanks.activeSelf()) << "hiding the holder neither shows nor stops it";
    offer.SetActive(true);
    // The clock now reaches 1.6 s. The first wait would have ended at 1.0 s, while the one
    // restarted at 0.7 s ends at 1.7 s, inside the next 0.2 s.
    Seconds(0.9);
    EXPECT_FALSE(noThanks.activeSelf()) << "the second started again";
    Seconds(0.2);
    EXPECT_TRUE(noThanks.activeSelf());
    EXPECT_EQ(noThanks.transform.localScale, Vector3::One());
    Seconds(1);
    // A first wait left running beside the second would have counted another show.
    EXPECT_EQ(shows, 1);

    offer.SetActive(false);
    Seconds(1.2);
    EXPECT_TRUE(noThanks.activeSelf()) << "a wait under way is not stopped by hiding the holder";
}

TEST_F(MotionEffects, TheGlowFlagFollowsItsSwitchOnTheNextFrame) {
    SceneObject& button = world.CreateObject("WheelUp");
    Animator& anim = button.AddComponent<Animator>();
    auto& glow = button.AddComponent<panels::GlowAnimation>();
    // The instance must be in place as soon as the component is attached, before a frame has run.
    EXPECT_EQ(panels::GlowAnimation::instance.Get(), &glow);
    const ComponentType* type = ComponentType::Find("GlowAnimation");
    ASSERT_NE(type, nullptr);
    const BoundMethod* start = type->FindMethod("StartGlow");
    const BoundMethod* stop = type->FindMethod("StopGlow");
    ASSERT_TRUE(start && stop) << "buttons and animation events call them by name";
    world.RunFrame(kFrame);
    EXPECT_FALSE(anim.GetBool("Glow"));
    (*start)(glow, {});
    world.RunFrame(kFrame);
    EXPECT_TRUE(anim.GetBool("Glow"));
    anim.SetBool("Glow", false);  // whoever else touches the flag, the switch wins every frame
    world.RunFrame(kFrame);
    EXPECT_TRUE(anim.GetBool("Glow"));
    (*stop)(glow, {});
    world.RunFrame(kFrame);
    EXPECT_FALSE(anim.GetBool("Glow"));
}

TEST_F(MotionEffects, TheLevelTenExtraShowsOnlyInLevelModeFromTheTenthLevel) {
    struct Case {
        int playCount;
        int gameType;
        bool shown;
    };
    // Counts 9 and 10 sit on either side of the threshold, 250 shows there is no upper limit, and
    // game type 1 hides the extra at counts that would otherwise show it.
    for (const Case c : {Case{0, 0, false}, Case{9, 0, false}, Case{10, 0, true}, Case{250, 0, true},
                         Case{10, 1, false}, Case{250, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "play count " << c.playCount << ", game type " << c.gameType);
        // Both values are stored before the components exist, so they are in place whenever those
        // read them.
        Prefs::SetInt(progress::Storage::Level, c.playCount);
        Prefs::SetInt("GameType", c.gameType);  // as stored: 0 level mode, 1 endless mode
        auto& storage = world.CreateObject("Records").AddComponent<progress::Storage>();
        SceneObject& extra = world.CreateObject("Collection");
        // Storage is assigned only after the component is attached, so the decision has to wait
        // for the first frame.
        extra.AddComponent<panels::EnableAfterLevel10>().Storage = &storage;
        EXPECT_TRUE(extra.activeSelf()) << "decided on the first frame, not at creation";
        world.RunFrame(kFrame);
        EXPECT_EQ(extra.activeSelf(), c.shown);
        // Removes this case's records and extra, so the next one starts in an empty world.
        world.Clear();
    }
}

}  // namespace
