// The real game scene as the report plays it: what the first frame shows, and an endless run that goes
// on below its first stretch.
#include <gtest/gtest.h>

#include <cmath>

#include "level/SpawnWallBalls.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Text.h"
#include "playtest/Playthrough.h"
#include "progress/Storage.h"
#include "run/DeadTrigger.h"
#include "run/MainBall.h"
#include "run/Paralax.h"
#include "run/PointCalculation.h"
#include "support/TempFolder.h"

namespace {

using namespace platform;

/// Whether any sprite of the layer has its middle within the camera's view (give or take half a tile).
bool InView(const run::Paralax& layer, const Camera& camera) {
    // Only the vertical distance is compared, and the sideways position is ignored. The view
    // reaches orthographicSize above and below the camera's middle, and the extra 5 keeps a tile
    // whose middle lies just outside from counting as gone.
    const Vector3 c = camera.transform().position();
    for (const SpriteRenderer* s : layer.gameObject().GetComponentsInChildren<SpriteRenderer>())
        if (std::abs(s->transform().position().y - c.y) < camera.orthographicSize + 5) return true;
    // A layer without sprites ends up here too, so it counts as out of view.
    return false;
}

TEST(GameScene, TheFirstFrameShowsTheBallAndBothBackgroundLayers) {
    for (const bool endless : {false, true}) {
        SCOPED_TRACE(endless ? "endless" : "level 20");
        tests::TempFolder folder;
        playtest::Session session({20, endless, 3, 0}, folder.Path());
        const Camera& camera = *session.world().FindObjectOfType<Camera>();
        const Vector3 ball = run::MainBall::instance->transform().position();
        EXPECT_NEAR(camera.transform().position().y, ball.y, 0.01f) << "no pan up from the scene's camera";
        const auto layers = session.world().FindObjectsOfType<run::Paralax>();
        // Asserted rather than expected: with no layers found, the loop below would check nothing
        // and still pass.
        ASSERT_EQ(layers.size(), 2u);
        for (const run::Paralax* layer : layers)
            EXPECT_TRUE(InView(*layer, camera)) << layer->gameObject().name;
    }
}

TEST(GameScene, AnEndlessRunFindsHazardsBelowItsFirstStretchAndTheCameraFollows) {
    tests::TempFolder folder;
    playtest::Session session({0, true, 7, 0}, folder.Path());
    run::MainBall::instance->transform().SetPosition({0, 30, 0});
    session.Frame(false);
    session.Frame(false);
    int below = 0;
    // Each comparison adds 0 or 1, so this counts the launchers lying lower than y = -10.
    for (const level::SpawnWallBalls* launcher : session.world().FindObjectsOfType<level::SpawnWallBalls>())
        below += launcher->transform().position().y < -10;
    EXPECT_GT(below, 100) << "a second stretch of rows, each with its shots";

    // The ball jumps far down in one step, so the camera gets 120 frames to catch up. It may still
    // trail the ball's new height by nearly 50 units and pass.
    run::MainBall::instance->transform().SetPosition({0, -300, 0});
    for (int i = 0; i < 120; ++i) session.Frame(false);
    const Camera& camera = *session.world().FindObjectOfType<Camera>();
    EXPECT_LT(camera.transform().position().y, -250) << "the camera keeps following below the first stretch";
    for (const run::Paralax* layer : session.world().FindObjectsOfType<run::Paralax>())
        EXPECT_TRUE(InView(*layer, camera)) << layer->gameObject().name;
}

TEST(GameScene, APlayerSeesAHazardOnlyOnTheScreenAndNotUnderOpaqueInterface) {
    tests::TempFolder folder;
    playtest::Session session({20, false, 3, 0}, folder.Path());
    session.Frame(true);  // the first lift of the finger fires the launchers that wait for it
    for (int frame = 0; frame < 10; ++frame) session.Frame(false);
    ASSERT_FALSE(session.Look().hazards.empty()) << "the launchers have fired";
    SceneObject& hazard = session.world().FindObjectOfType<run::DeadTrigger>()->gameObject();
    const Camera& camera = *session.world().FindObjectOfType<Camera>();
    auto inSightAt = [&](Vector2 screen) {
        hazard.transform.SetPosition(camera.ScreenToWorld(screen));
        for (const playtest::Sight::Body& h : session.Look().hazards)
            if (h.id == &hazard) return h.inSight;
        ADD_FAILURE() << "the hazard went missing";
        return false;
    };
    EXPECT_TRUE(inSightAt({270, 480})) << "the middle of the screen";
    EXPECT_TRUE(inSightAt({270, -10})) << "its lower edge still shows";
    EXPECT_FALSE(inSightAt({270, -200})) << "above the view";

    const float radius = session.Look().hazards.front().radius * camera.PixelsPerUnit();
    bool hidden = false;
    for (const Rect& cover : session.OpaqueInterface())
        if (cover.width > 2 * radius + 2 && cover.height > 2 * radius + 2 && cover.y > 0) {
            EXPECT_FALSE(inSightAt({cover.x + cover.width / 2, cover.y + cover.height / 2}));
            hidden = true;
        }
    EXPECT_TRUE(hidden) << "the start panel at least is large enough to hide it";
}

TEST(GameScene, AFinishedLevelStaysWonWhenAHazardPassesTheBallOnTheFinish) {
    // As a player saw it: play count 8, seed 4008, one tap at 1 s, the ball on the finish at about 14 s, a
    // hazard drifting through where it waited for the prize wheel 5 s later, and the rescue offer over the
    // wheel, the level lost. Here the armed ball is carried onto the finish at once, and a hazard onto it
    // 5 s later.
    tests::TempFolder folder;
    playtest::Session session({8, false, 4008, 0}, folder.Path());
    const SceneObject& finishScreen = *session.world().FindByPath("Interface/NextLevel");
    const SceneObject& rescue = *session.world().FindByPath("Interface/VideoTry");
    SceneObject& ball = run::MainBall::instance->gameObject();
    float points = 0;
    for (int frame = 0; frame < 30 * 60; ++frame) {
        if (frame == 90)
            ball.transform.SetPosition(session.world().FindByPath("Finish")->transform.position());
        if (frame >= 390 && frame < 420)
            session.world().FindObjectOfType<run::DeadTrigger>()->transform().SetPosition(
                ball.transform.position());
        session.Frame(frame == 60);
        points = std::max(points, run::PointCalculation::TotalPoints);
        ASSERT_FALSE(rescue.activeInHierarchy()) << "a rescue offer after the win, at frame " << frame;
    }
    EXPECT_TRUE(session.Finished());
    EXPECT_FALSE(session.Died());
    EXPECT_EQ(Prefs::GetInt(progress::Storage::Level), 9);
    EXPECT_TRUE(finishScreen.activeInHierarchy()) << "the finish panel, after the prize wheel";
    EXPECT_GT(points, 0);
    EXPECT_FLOAT_EQ(run::PointCalculation::TotalPoints, points) << "the run's points are kept";
}

// The start card gives one instruction at a time: "TAP TO DROP" while the ball waits, and only once the
// ball falls the hint of the first levels, "TAP TO BOUNCE".
TEST(GameScene, TheStartCardSaysOneThingAtATime) {
    tests::TempFolder folder;
    playtest::Session session({1, false, 2, 0}, folder.Path());
    const auto shown = [&](const char* path) {
        return session.world().FindByPath(path)->activeInHierarchy();
    };
    for (int frame = 0; frame < 30; ++frame) session.Frame(false);
    EXPECT_TRUE(shown("Interface/Buttom/Start"));
    EXPECT_FALSE(shown("Interface/TapHint/Label"));
    session.Frame(true);  // the first tap drops the ball
    session.Frame(false);
    session.Frame(false);
    EXPECT_FALSE(shown("Interface/Buttom/Start"));
    EXPECT_TRUE(shown("Interface/TapHint/Label"));
    EXPECT_EQ(session.world().FindByPath("Interface/TapHint/Label")->GetComponent<Text>()->text,
              "TAP TO BOUNCE");
}

}  // namespace
