/*
 * Checks how the camera follows the ball, how a shake takes over from following, and how
 * background layers move with the camera. The rig builds a headless world; each test moves the
 * ball, the camera or the time scale, runs frames, then compares positions. The driver's enabled
 * flag is the visible sign of following: it is off while the camera is held or shaken and on again
 * once following resumes. The layer tests share the rig because a layer takes its place from the
 * camera.
 */
#include <gtest/gtest.h>

#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/services/CameraDriver.h"
#include "run/CameraFollow.h"
#include "run/Paralax.h"

namespace {

using namespace platform;

constexpr double kFrame = 1.0 / 60.0;

/// The camera at (0, 0, -10) with its driver and follower, a ball and the lowest marker at y = 0.
class CameraRig : public ::testing::Test {
  protected:
    CameraRig() {
        Systems::InstallAll(world, {.headless = true});
        ball.transform.SetPosition({6, 30, 4});
        camera.transform.SetPosition({0, 0, -10});
        driver = &camera.AddComponent<CameraDriver>();
        follow = &camera.AddComponent<run::CameraFollow>();
        follow->_follow = &ball;
        follow->LowestPos = &lowest;
    }
    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) world.RunFrame(dt);
    }
    Vector3 At() const { return camera.transform.position(); }

    // Declared before the objects, because members are initialised in declaration order and the
    // references below come from this world.
    World world;
    SceneObject& ball = world.CreateObject("Ball");
    SceneObject& lowest = world.CreateObject("Lowest");
    SceneObject& camera = world.CreateObject("Camera");
    CameraDriver* driver = nullptr;
    run::CameraFollow* follow = nullptr;
};

TEST_F(CameraRig, StartsOnTheBallThenEasesAfterItAtItsOwnDepth) {
    Frames(1);
    EXPECT_EQ(At(), (Vector3{6, 30, -10})) << "the first frame puts the camera on the ball, no pan";
    ball.transform.SetPosition({12, 60, 4});
    const Vector3 from = At();
    struct Case {
        const char* name;
        double frame;
        float timeScale;
        float share;  // of the gap covered in one frame
    };
    // The share is twice the scaled frame time. A frame of 1/60 s gives 1/30, so x goes from 6 to
    // 6.2 and y from 30 to 31. A frame of 1/3 s at time scale 1.5 counts as 0.5 s, giving a share
    // of 1, which lands on the ball.
    for (const Case c :
         {Case{"a frame of 1/60 s", kFrame, 1, 1.0f / 30}, Case{"a frame of 0.5 s", 1.0 / 3.0, 1.5f, 1}}) {
        SCOPED_TRACE(c.name);
        camera.transform.SetPosition(from);
        // Switched off by hand, so the last check proves that the follower turns it on again.
        driver->SetEnabled(false);
        world.time().timeScale = c.timeScale;
        Frames(1, c.frame);
        EXPECT_NEAR(At().x, 6 + 6 * c.share, 1e-5);
        EXPECT_NEAR(At().y, 30 + 30 * c.share, 1e-4);
        EXPECT_FLOAT_EQ(At().z, -10) << "the depth taken when enabled, not the ball's";
        EXPECT_TRUE(driver->enabled());
    }
}

TEST_F(CameraRig, ABallLevelWithTheMarkerHoldsTheCameraAndSwitchesTheDriverOff) {
    ball.transform.SetPosition({6, 0, 0});
    Frames(3);
    EXPECT_EQ(At(), (Vector3{0, 0, -10}));
    EXPECT_FALSE(driver->enabled());
    ball.transform.SetPosition({6, 0.01f, 0});
    Frames(1);
    EXPECT_TRUE(driver->enabled()) << "following again once the ball rises above it";
}

/// Frames until the shake hands the camera back (the driver comes on again); how many it took.
int FramesUntilTheShakeEnds(World& world, CameraDriver& driver) {
    int n = 0;
    // The cap of 60 frames keeps an endless shake from hanging the test; the callers' limit of 19
    // then fails instead.
    while (!driver.enabled() && n < 60) {
        world.RunFrame(kFrame);
        ++n;
    }
    return n;
}

TEST_F(CameraRig, AShakeIgnoresTheBallAndEndsExactlyWhereItBegan) {
    camera.transform.SetPosition({1.25f, 2.5f, -10});
    const Vector3 start = At();
    follow->Shake();
    EXPECT_FALSE(driver->enabled());

    bool moved = false;
    for (int i = 0; i < 15; ++i) {
        Frames(1);
        moved = moved || At() != start;
        // The ball is about 28 units away, so two frames of following would already break this
        // bound.
        EXPECT_LT(Vector3::Distance(At(), start), 1.01f) << "shaking, not following the ball";
    }
    EXPECT_TRUE(moved);
    const int more = FramesUntilTheShakeEnds(world, *driver);
    // At 1/60 s a frame, 0.3 s is 18 frames; one more is allowed for rounding in the summed times.
    EXPECT_GE(15 + more, 18);
    EXPECT_LE(15 + more, 19) << "0.3 s of shake";
    EXPECT_EQ(At(), start);
    Frames(1);
    EXPECT_GT(At().y, start.y) << "following again";
}

TEST_F(CameraRig, AShakeWhileTimeStandsStillWaitsForTime) {
    const Vector3 start = At();
    world.time().timeScale = 0;
    follow->Shake();
    Frames(30);
    EXPECT_EQ(At(), start);
    EXPECT_FALSE(driver->enabled()) << "still shaking, so not following";
    world.time().timeScale = 1;
    EXPECT_LE(FramesUntilTheShakeEnds(world, *driver), 19);
    EXPECT_EQ(At(), start);
}

// ---- Parallax -----------------------------------------------------------------------------------

TEST_F(CameraRig, ALayerFollowsItsShareOfTheCameraAtDepthTwenty) {
    ball.transform.SetPosition({0, -5, 0});  // below the marker: the camera stays put
    camera.transform.SetPosition({0, 0, -10});
    SceneObject& layer = world.CreateObject("Hills");
    layer.transform.SetPosition({2, 5, 0});
    // Building is held open until the Camera field is set, so the layer already has its camera
    // when its creation moments run.
    world.BeginBuilding(layer);
    layer.AddComponent<run::Paralax>().Camera = &camera;
    world.FinishBuilding(layer);

    Frames(1);
    // The layer sits at 0.4 of its scene position (2, 5) while the camera is at the origin. When
    // the camera then moves by (1, -2), the layer moves by 0.4 of that, to (1.2, 1.2).
    EXPECT_NEAR(layer.transform.position().x, 0.8f, 1e-6);
    EXPECT_NEAR(layer.transform.position().y, 2, 1e-6);
    EXPECT_FLOAT_EQ(layer.transform.position().z, 20);
    camera.transform.SetPosition({1, -2, -10});
    Frames(1);
    EXPECT_NEAR(layer.transform.position().x, 1.2f, 1e-6);
    EXPECT_NEAR(layer.transform.position().y, 1.2f, 1e-6);
}

TEST_F(CameraRig, ALayerIsPlacedAroundTheCameraInTheFirstFrameAfterTheCameraWentToTheBall) {
    SceneObject& layer = world.CreateObject("Hills");  // made after the camera, as the game scene does
    layer.transform.SetPosition({2, 5, 0});
    world.BeginBuilding(layer);
    layer.AddComponent<run::Paralax>().Camera = &camera;
    world.FinishBuilding(layer);

    Frames(1);
    EXPECT_EQ(At(), (Vector3{6, 30, -10}));
    // The camera's new place plus 0.4 of the layer's scene position: 6 + 0.8 and 30 + 2.
    EXPECT_NEAR(layer.transform.position().x, 6.8f, 1e-5) << "around the ball's view, not the scene's";
    EXPECT_NEAR(layer.transform.position().y, 32, 1e-5);
}

}  // namespace
