// The desktop stand-ins for the platform services: the rewarded video (readiness, the three results, taps
// while it plays) and the analytics start-up record.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/services/Analytics.h"
#include "platform/services/RewardedVideo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/CaseName.h"
#include "support/Picture.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

constexpr const char* kGameId = "7654321";
constexpr const char* kPlacement = "rewardedVideo";

// RewardedVideo is driven through static calls, so what it remembers would pass from one test to
// the next. The fixture resets it at both ends and gives each test a world of its own with the
// systems installed.
class ServicesVideo : public ::testing::Test {
  protected:
    ServicesVideo() {
        RewardedVideo::Reset();
        Systems::InstallAll(world, SystemOptions{});
    }
    // An environment variable belongs to the whole process. Clearing it here, and not at the end
    // of a test body, keeps a forced failure from reaching later tests even when an assertion ends
    // the body early.
    ~ServicesVideo() override {
        RewardedVideo::Reset();
        unsetenv("MUMBO_ADS_FAIL");
    }

    // Turns seconds into whole frames at 60 a second: 1.9 gives 114 and 0.1 gives 6. Rounding, not
    // truncating, keeps a product that lands just under a whole number from losing a frame.
    void RunFor(double seconds) {
        const long frames = std::lround(seconds * 60);
        for (long i = 0; i < frames; ++i) world.RunFrame(1.0 / 60);
    }
    // The press and the release each get a frame of their own, so the systems see the pointer down
    // before they see it go up.
    void Tap(Vector2 at) {
        world.input().Press(at);
        RunFor(1.0 / 60);
        world.input().Release(at);
        RunFor(1.0 / 60);
    }
    // Initialised, ready, and the run frozen as it is when the rescue offer shows.
    void ShowReadyVideo() {
        RewardedVideo::Initialize(kGameId);
        RunFor(RewardedVideo::kReadyDelay);
        // A fatal assertion can only stand in a function that returns void, and it leaves this
        // helper alone, not the test that called it.
        ASSERT_TRUE(RewardedVideo::IsReady(kPlacement));
        world.time().timeScale = 0;
        // Results are collected in a list, not a flag, so that a result delivered twice shows up
        // as a size of two.
        RewardedVideo::Show(kPlacement, [this](ShowResult r) { results.push_back(r); });
        EXPECT_TRUE(results.empty()) << "a result never arrives from inside Show";
    }

    World world;
    std::vector<ShowResult> results;
};

TEST_F(ServicesVideo, BecomesReadyAFewRealSecondsAfterInitialising) {
    EXPECT_FALSE(RewardedVideo::IsReady(kPlacement)) << "not initialised";
    RewardedVideo::Initialize(kGameId);
    // Set before the first frame runs, so the whole wait passes with game time standing still.
    world.time().timeScale = 0;  // its clock is real time, not the game's
    // 114 frames are not enough; the 6 that follow make 120, which is two seconds in all.
    RunFor(1.9);
    EXPECT_FALSE(RewardedVideo::IsReady(kPlacement));
    RunFor(0.1);
    EXPECT_TRUE(RewardedVideo::IsReady(kPlacement));
}

TEST_F(ServicesVideo, WatchedToTheEndFinishesOnce) {
    ShowReadyVideo();
    // Stops 6 frames short of the end. The 12 frames run next go 6 past it, so the result has to
    // arrive within that window.
    RunFor(RewardedVideo::kVideoSeconds - 0.1);
    EXPECT_TRUE(RewardedVideo::IsShowing());
    EXPECT_TRUE(results.empty());
    RunFor(0.2);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
    EXPECT_FALSE(RewardedVideo::IsShowing());
    RunFor(3);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(ServicesVideo, ClosedEarlyIsSkippedOnce) {
    ShowReadyVideo();
    RunFor(1);
    Tap({270, 480});
    EXPECT_TRUE(RewardedVideo::IsShowing()) << "only the close button closes it";
    Tap(RewardedVideo::CloseButton().center());
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
    EXPECT_FALSE(RewardedVideo::IsShowing());
    RunFor(6);
    EXPECT_EQ(results.size(), 1u);
}

class ServicesVideoFailure : public ServicesVideo, public ::testing::WithParamInterface<bool> {};

TEST_P(ServicesVideoFailure, SimulatedFailureReportsFailedAtOnce) {
    // Either switch is set after the fixture's reset, which would otherwise clear it, and before
    // the video is shown. The helper still asserts readiness, so a simulated failure shows only in
    // the result and not in IsReady.
    if (GetParam())
        setenv("MUMBO_ADS_FAIL", "1", 1);
    else
        RewardedVideo::SetSimulatedFailure(true);
    ShowReadyVideo();
    RunFor(1.0 / 60);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_FALSE(RewardedVideo::IsShowing());
    RunFor(1);
    EXPECT_EQ(results.size(), 1u);
}

// The generator turns the parameter into a readable test name: true becomes FromTheEnvironment,
// false SetByTheGame.
INSTANTIATE_TEST_SUITE_P(Services, ServicesVideoFailure, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FromTheEnvironment" : "SetByTheGame"; });

TEST_F(ServicesVideo, ShowWithoutAVideoToShowFails) {
    std::vector<ShowResult> early;
    RewardedVideo::Initialize(kGameId);
    // No frame has run since Initialize, so the video cannot be ready. The refusal still comes
    // through the callback, one frame later.
    RewardedVideo::Show(kPlacement, [&](ShowResult r) { early.push_back(r); });
    RunFor(1.0 / 60);
    EXPECT_EQ(early, std::vector<ShowResult>{ShowResult::Failed}) << "not ready yet";

    ShowReadyVideo();
    std::vector<ShowResult> second;
    // The refused call has a list of its own. That shows the failure goes to the second caller,
    // while the first video plays on and its callback stays silent.
    RewardedVideo::Show(kPlacement, [&](ShowResult r) { second.push_back(r); });
    RunFor(1.0 / 60);
    EXPECT_EQ(second, std::vector<ShowResult>{ShowResult::Failed}) << "one video at a time";
    EXPECT_TRUE(RewardedVideo::IsShowing());
    EXPECT_TRUE(results.empty());
}

TEST_F(ServicesVideo, TapsWhileItPlaysReachNeitherTheGameNorTheInterface) {
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& o = world.CreateObject("Restart", &canvas.transform);
    // Pinned to the middle of the canvas, so the taps at (270, 480) land on it. The last tap of
    // the test proves that they do.
    o.AddComponent<RectTransform>().Pin({.5f, .5f}, {0, 0}, {200, 100});
    o.AddComponent<Image>();
    int clicks = 0;
    o.AddComponent<Button>().AddListener([&] { ++clicks; });

    ShowReadyVideo();
    world.input().Press({270, 900});  // over no element of the canvas
    RunFor(1.0 / 60);
    // Nothing of the canvas lies under this point, yet the pointer counts as over the interface,
    // so game code that asks this before using a touch leaves it alone.
    EXPECT_TRUE(Input::IsPointerOverGameObject(0));
    world.input().Release({270, 900});
    RunFor(1.0 / 60);
    Tap({270, 480});
    EXPECT_EQ(clicks, 0);

    // Four frames of the video have already played, so a full length more is sure to pass its end.
    RunFor(RewardedVideo::kVideoSeconds);
    ASSERT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
    // Repeats both gestures from above and expects the opposite answers. The time scale is still 0
    // here, so the button has to work while the game is frozen.
    world.input().Press({270, 900});
    RunFor(1.0 / 60);
    EXPECT_FALSE(Input::IsPointerOverGameObject(0));
    world.input().Release({270, 900});
    RunFor(1.0 / 60);
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
}

// The picture is kept when MUMBO_VIDEO_PNG names a file, for a person to look at.
TEST_F(ServicesVideo, DrawsOverEverythingWhileItPlays) {
    ShowReadyVideo();
    RunFor(2);
    tests::TempFolder folder;
    const char* keep = std::getenv("MUMBO_VIDEO_PNG");
    const std::string png = keep ? std::string(keep) : folder / "video.png";
    ASSERT_TRUE(Renderer::Screenshot(world, png));
    const tests::Picture picture(png);
    ASSERT_TRUE(picture.loaded()) << IMG_GetError();
    auto at = [&](int x, int y) { return picture.At(x, y); };
    EXPECT_LT(at(5, 950).r + at(5, 950).g + at(5, 950).b, 120) << "a dark full-screen panel";
    // Two of five seconds played: the bar is filled to 40%.
    EXPECT_GT(at(70 + 400 * 3 / 10, 869).r, 200);
    // The bar starts at x 70 and is 400 wide, so 40% ends at 230. The samples at 190 and 270 lie
    // 40 pixels to either side, which leaves room for a frame more or less.
    EXPECT_LT(at(70 + 400 * 5 / 10, 869).r, 150);
    const Vector2 close = RewardedVideo::CloseButton().center();
    EXPECT_GT(at(static_cast<int>(close.x) + 20, static_cast<int>(close.y)).r, 200) << "the close button";
}

TEST_F(ServicesVideo, NeverPrintsTheGameIdentifier) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    RewardedVideo::Initialize("");
    ShowReadyVideo();
    RunFor(RewardedVideo::kVideoSeconds + 1);
    const std::string out =
        ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find(kGameId), std::string::npos) << out;
    // Shows that a video really played to its end, so the output was not clean merely because
    // nothing happened.
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
}

TEST(ServicesAnalytics, RecordsTheStartUpCallsInOrder) {
    // The record is static too: it is emptied first so that earlier calls cannot mix in, and again
    // at the end.
    Analytics::Reset();
    Analytics::SetDeveloperKey("k3y");
    Analytics::SetAppId("games.example.app");
    Analytics::Init("k3y", "AnalyticsReceiver");
    // Comparing whole lists checks the order, the names, the arguments and that nothing extra was
    // recorded.
    const std::vector<AnalyticsCall> expected{{"SetDeveloperKey", {"k3y"}},
                                              {"SetAppId", {"games.example.app"}},
                                              {"Init", {"k3y", "AnalyticsReceiver"}}};
    EXPECT_EQ(Analytics::Calls(), expected);
    EXPECT_TRUE(Analytics::Started());

    // Started follows the latest Init: a key that differs from the one given to SetDeveloperKey
    // turns it from true back to false.
    Analytics::Init("another", "AnalyticsReceiver");
    EXPECT_FALSE(Analytics::Started()) << "started with a key that was not set";
    Analytics::Reset();
    EXPECT_TRUE(Analytics::Calls().empty());
}

}  // namespace
}  // namespace platform
