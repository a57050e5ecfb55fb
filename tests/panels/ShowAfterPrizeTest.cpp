/*
 * Steps a run through finish, wheel prize and delay, and checks when ShowAfterPrize hides the
 * hints and shows the panel. The test plays the wheel's part itself by clearing the spinner's
 * fields.
 */
#include "panels/ShowAfterPrize.h"

#include <gtest/gtest.h>

#include "run/RunStage.h"

namespace {

using namespace run_stage;

TEST(ShowAfterPrize, TheFinishPanelComesOnlyAfterTheWheelHasPaid) {
    RunStage s;
    SceneObject& celebration = s.world.CreateObject("Celebration");
    celebration.SetActive(false);
    SceneObject& hint = s.world.CreateObject("TapHint");
    SceneObject& panel = s.world.CreateObject("NextLevel");
    panel.SetActive(false);
    auto& flow = s.world.CreateObject("Finish Panel").AddComponent<panels::ShowAfterPrize>();
    flow.Finished = &celebration;
    flow.Hide = {&hint};
    flow.Panel = &panel;
    flow.Delay = 0.5f;
    s.Seconds(1);
    EXPECT_TRUE(hint.activeSelf()) << "nothing happens before the finish";

    // Switching this object on is the signal for the finish that the flow watches.
    celebration.SetActive(true);
    s.Frames(2);
    EXPECT_FALSE(hint.activeSelf()) << "the in-run hints go at the finish";
    s.gui->Win();  // a second after the finish
    s.Seconds(3);
    ASSERT_TRUE(s.spinner->SpinWheel);
    EXPECT_FALSE(panel.activeSelf()) << "not while the wheel turns";

    s.spinner->NumberOfSpins = 0;  // as the paid spin is counted off
    s.spinner->SpinWheel = false;
    // The delay of 0.5 s counts from the wheel's stop: at 0.45 s the panel is still hidden, at
    // 0.55 s it shows.
    s.Seconds(0.45);
    EXPECT_FALSE(panel.activeSelf());
    s.Seconds(0.1);
    EXPECT_TRUE(panel.activeSelf());

    // Hiding is repeated after the finish, not done once.
    hint.SetActive(true);  // as a resume after a pause brings the pause button back
    s.Frames(1);
    EXPECT_FALSE(hint.activeSelf()) << "what the finish hid stays hidden";
}

}  // namespace
