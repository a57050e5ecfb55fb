// The services started with the shipped first scene: the analytics start-up calls, in order, with the
// build's key and identifier, and the leftover capture tool gone before it could act.
#include <gtest/gtest.h>

#include <vector>

#include "panels/ScreenShotTaker.h"
#include "platform/core/Scenes.h"
#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/SceneLoader.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/services/Analytics.h"
#include "platform/services/BuildSettings.h"

namespace {

using namespace platform;

class StartUpServices : public ::testing::Test {
  protected:
    StartUpServices() {
        Prefs::Close();
        Analytics::Reset();
        Systems::InstallAll(world, {.headless = true});
        RegisterSceneFiles(world, AssetFolder::File("scenes"));
        InstallSceneFiles(world);
    }
    ~StartUpServices() override {
        world.Clear();
        Prefs::Close();
        Analytics::Reset();
    }

    World world;
};

TEST_F(StartUpServices, TheFirstSceneStartsAnalyticsOnItsFirstFrameWithTheThreeCallsInOrder) {
    SceneManager::LoadScene(0);
    world.RunFrame(1.0 / 60);  // the scene is built at the end of this frame
    EXPECT_TRUE(Analytics::Calls().empty()) << "nothing before the first frame";
    world.RunFrame(1.0 / 60);
    const std::vector<AnalyticsCall> expected = {
        {"SetDeveloperKey", {build::kAnalyticsKey}},
        {"SetAppId", {build::kPackageId}},
        {"Init", {build::kAnalyticsKey, "Analytics"}},
    };
    EXPECT_EQ(Analytics::Calls(), expected);
    EXPECT_TRUE(Analytics::Started());
    ASSERT_NE(world.FindByPath("Analytics"), nullptr) << "the callbacks' receiver is there under its name";
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(Analytics::Calls().size(), 3u) << "once, not every frame";
}

TEST_F(StartUpServices, TheCaptureToolRemovesItselfAtCreationAndLeavesItsObject) {
    SceneObject& camera = world.CreateObject("Main Camera");
    Ref<panels::ScreenShotTaker> tool = &camera.AddComponent<panels::ScreenShotTaker>();
    EXPECT_FALSE(tool) << "gone at once";
    EXPECT_EQ(camera.GetComponent<panels::ScreenShotTaker>(), nullptr);
    world.RunFrame(1.0 / 60);
    EXPECT_TRUE(camera.IsAlive());
}

}  // namespace
