// A group of launchers held back until the camera comes near its top: nothing fires while the camera is
// far, however long that lasts; once it nears, each launcher keeps its own rules from that moment.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "level/SpawnWallBalls.h"
#include "level/WakeNearCamera.h"
#include "platform/core/World.h"
#include "platform/data/Template.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "progress/GameManager.h"
#include "run/DeadTrigger.h"
#include "support/TempFolder.h"

namespace {

using namespace platform;

constexpr double kFrame = 1.0 / 60.0;

nlohmann::json Launcher(const char* name, float y, float delay, bool startOnTap) {
    return {{"name", name},
            {"position", {-4, y}},
            {"components",
             {{{"type", "SpawnWallBalls"},
               {"fields",
                {{"Direction", 1}, {"Delay", delay}, {"startOnTap", startOnTap}, {"Parent", "Group"}}}}}}};
}

/// A group topped by a marker at height 10 with a timed launcher (Delay 4: 2 s) and one that fires on a
/// release, waking when the camera is 12 units above the marker; the camera starts 40 units up.
class Approach : public ::testing::Test {
  protected:
    Approach() {
        DataFolder::Set(data.Path());
        Prefs::Close();
        world.AddSystem(std::make_shared<PhysicsSystem>());
        world.CreateObject("Records").AddComponent<progress::GameManager>();
        camera = &world.CreateObject("Camera");
        camera->AddComponent<Camera>();
        camera->transform.SetPosition({0, 40, -10});
        nlohmann::json group = {
            {"name", "Group"},
            {"components",
             {{{"type", "WakeNearCamera"}, {"fields", {{"Top", "Group/Top"}, {"Distance", 12}}}}}},
            {"children",
             {{{"name", "Top"}, {"position", {0, 10}}},
              Launcher("Timed", 5, 4, false),
              Launcher("OnRelease", 2, 4, true)}}};
        Instantiate(Template::FromJson(group, "Group"));
        for (level::SpawnWallBalls* launcher : world.FindObjectsOfType<level::SpawnWallBalls>(true))
            launcher->Prefab = Template::FromJson(Hazard(), "Hazard");
    }
    ~Approach() override {
        world.Clear();
        Prefs::Close();
        DataFolder::Reset();
    }
    static nlohmann::json Hazard() {
        return {{"name", "Hazard"},
                {"components",
                 {{{"type", "Rigidbody2D"}, {"fields", {{"mass", 0.05}, {"gravityScale", 0}}}},
                  {{"type", "CircleCollider2D"}, {"fields", {{"isTrigger", true}}}},
                  {{"type", "SpriteRenderer"}},
                  {{"type", "DeadTrigger"}}}}};
    }
    size_t Hazards() { return world.FindObjectsOfType<run::DeadTrigger>().size(); }
    void Seconds(double s) {
        for (int i = 0; i < s * 60; ++i) world.RunFrame(kFrame);
    }
    void Release() {
        world.input().Press({270, 480});
        world.RunFrame(kFrame);
        world.input().Release({270, 480});
        world.RunFrame(kFrame);
    }

    tests::TempFolder data;
    World world;
    SceneObject* camera = nullptr;
};

TEST_F(Approach, NothingFiresWhileTheCameraIsFarAndEachLauncherKeepsItsRulesOnceItNears) {
    Release();
    Seconds(10);
    EXPECT_EQ(Hazards(), 0u) << "neither the clock nor the release counts while the group sleeps";

    camera->transform.SetPosition({0, 22.5f, -10});
    Seconds(1);
    EXPECT_EQ(Hazards(), 0u) << "still 12.5 units above";
    camera->transform.SetPosition({0, 22, -10});
    Seconds(1.9);
    EXPECT_EQ(Hazards(), 0u) << "the timed launcher waits its own 2 s from now";
    Seconds(0.4);
    EXPECT_EQ(Hazards(), 1u);

    camera->transform.SetPosition({0, 40, -10});  // woken for good, even if the camera rises again
    Release();
    Seconds(0.1);
    EXPECT_EQ(Hazards(), 2u) << "the other fires on the first release after waking";
}

TEST_F(Approach, ALauncherDestroyedWhileAsleepIsLeftOut) {
    world.DestroyImmediate(*world.FindByPath("Group/Timed"));
    camera->transform.SetPosition({0, 10, -10});
    Seconds(3);
    Release();
    Seconds(0.1);
    EXPECT_EQ(Hazards(), 1u) << "only the one on the release";
}

}  // namespace
