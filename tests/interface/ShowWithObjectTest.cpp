/*
 * Checks that a watcher object makes a panel follow the active state of another object, and hides
 * the panel once that object is destroyed.
 */
#include "interface/ShowWithObject.h"

#include <gtest/gtest.h>

#include "platform/core/World.h"

namespace {

TEST(ShowWithObject, PanelFollowsTheSourceAndHidesWhenItGoes) {
    platform::World world;
    platform::SceneObject& source = world.CreateObject("Celebration");
    platform::SceneObject& panel = world.CreateObject("Next");
    source.SetActive(false);
    auto& show = world.CreateObject("Watcher").AddComponent<ui::ShowWithObject>();
    show.Source = &source;
    show.Panel = &panel;
    struct Step {
        bool sourceActive;
        bool destroySource;
        bool panelShown;
    };
    // The steps build on each other. The source is still active when it is destroyed, so only its
    // loss can hide the panel. That step must stay last, because each round begins by using the
    // source.
    for (const Step s : {Step{false, false, false}, Step{true, false, true}, Step{true, true, false}}) {
        source.SetActive(s.sourceActive);
        if (s.destroySource) world.DestroyImmediate(source);
        world.RunFrame(1.0 / 60);
        world.RunFrame(1.0 / 60);
        EXPECT_EQ(panel.activeSelf(), s.panelShown);
    }
}

}  // namespace
