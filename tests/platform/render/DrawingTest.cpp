// Drawing: what a frame looks like (through real screenshots read back from PNG), how the canvas fits a
// window, the sprite cache's reuse and bounds, trails and particles over time, and the window's input.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/data/FieldIO.h"

#include "app/WindowFrontend.h"
#include "platform/core/World.h"
#include "platform/persist/RenderCache.h"
#include "platform/render/Camera.h"
#include "platform/render/EffectsSystem.h"
#include "platform/render/Font.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "support/CaseName.h"
#include "support/Picture.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

using tests::Picture;
using tests::TempFolder;

// As bytes this is 51, 153, 255. The green channel lies well away from that of kRed, kGreen and
// the blue used further down, so a pixel check cannot mistake a sprite for the background.
constexpr Color kSky{0.2f, 0.6f, 1.0f, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};

// A white square one world unit across: the renderer's tint gives it its colour.
Sprite Square() {
    // Built on the first call and shared by every later one, so all squares have the same name and
    // recipe.
    static const Sprite square = Sprite::FromRecipe(
        "test/square",
        {{"size", {1, 1}}, {"layers", {{{"type", "roundedBox"}, {"size", {1, 1}}, {"color", "#ffffff"}}}}});
    return square;
}

// Channels are ints rather than bytes so that a difference between two of them can go below zero
// before std::abs takes it.
struct Rgb {
    int r, g, b;
};

// Found by gtest's message stream, so a failed Near prints the colour as numbers, for example
// "(51, 153, 255)".
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Rounds to the nearest byte: adding 0.5 before the cast, which cuts off the fraction, turns 0.5 *
// 255 = 127.5 into 128. Channels are expected to lie within 0 to 1, as nothing here clamps them.
Rgb Expected(Color c) {
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
            static_cast<int>(c.b * 255 + 0.5f)};
}

::testing::AssertionResult Near(SDL_Color pixel, Rgb expected, int tolerance = 3) {
    const Rgb actual{pixel.r, pixel.g, pixel.b};
    // The tolerance holds for each channel on its own, not for their sum. Alpha is left out of the
    // comparison.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << actual << ", expected " << expected;
}

// Base for the tests that need a world. A test fills the world through AddCamera and AddSquare,
// takes a picture with Shot, and compares single pixels through Near. References returned by the
// helpers point at components inside the world, so they last only as long as their objects do.
class DrawingTest : public ::testing::Test {
  protected:
    Camera& AddCamera(Vector3 at = {0, 0, 0}, Color background = kSky) {
        SceneObject& o = world.CreateObject("Main Camera");
        o.transform.localPosition = at;
        Camera& camera = o.AddComponent<Camera>();
        camera.backgroundColor = background;
        return camera;
    }
    SpriteRenderer& AddSquare(const std::string& name, Vector3 at, Color color, int order = 0,
                              float scale = 1) {
        SceneObject& o = world.CreateObject(name);
        o.transform.localPosition = at;
        // The recipe is one unit across, so the scale is also the width of the square in world
        // units.
        o.transform.localScale = Vector3::Uniform(scale);
        SpriteRenderer& r = o.AddComponent<SpriteRenderer>();
        r.sprite = Square();
        r.color = color;
        r.sortingOrder = order;
        return r;
    }
    // Writes to the same file on each call, so a second shot replaces the first on disk. A test
    // that needs several pictures side by side has to name its own files, as the frame-by-frame
    // test does.
    std::string Shot(int width = 540, int height = 960) {
        const std::string path = folder / "shot.png";
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions that return void. A caller notices a missing picture through loaded().
        EXPECT_TRUE(Renderer::Screenshot(world, path, width, height));
        return path;
    }

    // Declared before the world, so it is destroyed after it.
    TempFolder folder;
    World world;
};

// Goes around Shot and drives a Renderer by hand, since the check is on the counter of a cache the
// test owns and not on pixels.
TEST_F(DrawingTest, SpritesOutOfViewAreNeitherDrawnNorRasterised) {
    AddCamera({0, 0, 0});
    SpriteRenderer& far = AddSquare("Far", {0, 0, 0}, kRed);
    far.sprite = Sprite::FromRecipe(
        "test/far",
        {{"size", {1, 1}}, {"layers", {{{"type", "circle"}, {"radius", 0.5}, {"color", "#ffffff"}}}}});
    // The software renderer draws into this surface, so the surface has to outlive it. The
    // clean-up at the end runs in that order: textures, renderer, surface.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    SpriteCache cache;
    RenderContext context = RenderContext::For(renderer, 540, 960, &cache);
    Renderer drawer;
    struct Case {
        Vector3 at;
        long long rasterised;
    };
    // Far above, far below, far to the side (even turned), then in view: only the last makes a texture.
    for (const Case c :
         {Case{{0, 40, 0}, 0}, Case{{0, -40, 0}, 0}, Case{{30, 0, 0}, 0}, Case{{4.8f, 0, 0}, 1}}) {
        // The counter only ever adds up over the loop, which is why the one visible place has to
        // come last: the three before it must leave it at 0, and the last one raises it to 1.
        far.transform().localPosition = c.at;
        far.transform().localRotation = 45;
        drawer.Render(world, context);
        EXPECT_EQ(cache.rasterizedCount(), c.rasterised) << c.at.x << ", " << c.at.y;
    }
    // Textures belong to the renderer that made them, so the cache lets go of them while that
    // renderer still exists.
    cache.Release(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// ---- A frame in pictures --------------------------------------------------------------------------------

struct TargetCase {
    int width, height;
};

// Joins the world fixture with a gtest parameter; WithParamInterface is the part that can be added
// to an existing fixture.
class ScreenshotSizes : public DrawingTest, public ::testing::WithParamInterface<TargetCase> {};

// Runs the same scene at several picture sizes. The position goes through two steps: the camera
// maps world to the 540 by 960 canvas, then the letterbox maps the canvas to the real picture.
TEST_P(ScreenshotSizes, SpriteSitsWhereTheCameraSaysOnTheBackground) {
    const auto [w, h] = GetParam();
    Camera& camera = AddCamera({0, 10, 0});
    // Two units right of the camera and three above it, so a mirrored axis or a camera position
    // left out would put the square elsewhere.
    AddSquare("Ball", {2, 13, 0}, kRed);
    const Picture shot(Shot(w, h));
    ASSERT_TRUE(shot.loaded());
    EXPECT_EQ(shot.width(), w);
    EXPECT_EQ(shot.height(), h);

    // For the 900 by 960 target the height is the tighter side: scale 1, and the canvas starts at
    // x (900 - 540) / 2 = 180. Canvas point (2, 2) is then picture pixel (182, 2).
    const Letterbox fit = Letterbox::Fit(static_cast<float>(w), static_cast<float>(h));
    EXPECT_TRUE(Near(shot.At(fit.ToTarget(camera.WorldToScreen({2, 13, 0}))), Expected(kRed)));
    // Just outside the square's edge (half a unit from its middle) is sky again.
    EXPECT_TRUE(Near(shot.At(fit.ToTarget(camera.WorldToScreen({2.6f, 13, 0}))), Expected(kSky)));
    // This point and the next lie just inside opposite corners of the canvas, so together they
    // show that the background fills the canvas right to its edges at every size.
    EXPECT_TRUE(Near(shot.At(fit.ToTarget({2, 2})), Expected(kSky)));
    EXPECT_TRUE(Near(shot.At(fit.ToTarget({537, 957})), Expected(kSky)));
}

// Covers the canvas size itself, twice that size, a wider picture with bars at the sides and a
// taller one with bars above and below.
INSTANTIATE_TEST_SUITE_P(Targets, ScreenshotSizes,
                         ::testing::Values(TargetCase{540, 960}, TargetCase{1080, 1920}, TargetCase{900, 960},
                                           TargetCase{540, 1200}),
                         [](const auto& info) {
                             // Gives names such as "540x960". Gtest allows only letters, digits
                             // and underscores here, and the names have to differ.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

/// Asks for its object to go at the end of one chosen frame.
class GoesAtTheEndOfFrame : public Component {
  public:
    long long frame = 0;
    void Update() override {
        // Destroy only marks the object; it leaves the world when the frame ends. The drawing
        // callback of that same frame therefore still finds it.
        if (gameObject().world().frameCount() == frame) Destroy(gameObject());
    }
};

// The frame is drawn before its end: what goes at the end of frame N is still in frame N's picture.
TEST_F(DrawingTest, AnObjectDestroyedAtTheEndOfAFrameIsInThatFramesPictureOnly) {
    Camera& camera = AddCamera();
    AddSquare("Ball", {0, 0, 0}, kRed).gameObject().AddComponent<GoesAtTheEndOfFrame>().frame = 2;
    // Worked out once, before the frames run, since neither the camera nor the ball moves. It also
    // avoids asking for the ball's place after the ball has gone.
    const Vector2 ball = Letterbox::Fit(540, 960).ToTarget(camera.WorldToScreen({0, 0, 0}));
    std::vector<std::string> shots;
    for (int frame = 1; frame <= 3; ++frame)
        world.RunFrame(1.0 / 60, [&](World& drawn) {
            // Each frame gets its own file, because the pictures are compared only after all three
            // frames have run.
            shots.push_back(folder / ("frame" + std::to_string(frame) + ".png"));
            EXPECT_TRUE(Renderer::Screenshot(drawn, shots.back()));
        });
    // Fatal, since the lines below index into the list. It also shows that the callback ran
    // exactly once a frame.
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_TRUE(Near(Picture(shots[0]).At(ball), Expected(kRed)));
    EXPECT_TRUE(Near(Picture(shots[1]).At(ball), Expected(kRed))) << "gone only once frame 2 has been drawn";
    EXPECT_TRUE(Near(Picture(shots[2]).At(ball), Expected(kSky)));
    EXPECT_EQ(world.FindByPath("Ball"), nullptr);
}

TEST_F(DrawingTest, BarsBesideTheCanvasAreNotTheBackground) {
    AddCamera();
    const Picture shot(Shot(900, 960));  // canvas 540 wide in the middle, bars of 180 each side
    ASSERT_TRUE(shot.loaded());
    EXPECT_TRUE(Near(shot.At(450, 480), Expected(kSky)));
    // A negative check is made stricter by a larger tolerance: a bar that came within 10 of the
    // sky on all three channels would fail here, not just one that matched it.
    EXPECT_FALSE(Near(shot.At(5, 480), Expected(kSky), 10));
    EXPECT_FALSE(Near(shot.At(895, 480), Expected(kSky), 10));
}

// The first square is red and the second green, so onTop names the winner by its colour.
struct OrderCase {
    const char* name;
    int firstOrder, secondOrder;
    Color onTop;
};

class SortingOrder : public DrawingTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SortingOrder, DecidesWhichOverlappingSpriteShows) {
    const OrderCase& c = GetParam();
    Camera& camera = AddCamera();
    AddSquare("First", {0, 0, 0}, kRed, c.firstOrder);
    // The red square spans x -0.5 to 0.5 and the green one -0.2 to 0.8. They share -0.2 to 0.5,
    // and the pixel read at 0.15 is in the middle of that.
    AddSquare("Second", {0.3f, 0, 0}, kGreen, c.secondOrder);
    const Picture shot(Shot());
    ASSERT_TRUE(shot.loaded());
    // At the default shot size the canvas and the picture coincide, with scale 1 and no offset, so
    // a canvas position is used as a pixel directly. The tests that shoot at other sizes need the
    // letterbox in between.
    EXPECT_TRUE(Near(shot.At(camera.WorldToScreen({0.15f, 0, 0})), Expected(c.onTop)));
}

// The red square is always created first. Orders 5 and 1 show red although green came later; with
// 2 and 2 nothing but the creation order is left to decide, and green shows.
INSTANTIATE_TEST_SUITE_P(Cases, SortingOrder,
                         ::testing::Values(OrderCase{"HigherOrderWinsOverLaterObject", 5, 1, kRed},
                                           OrderCase{"LowerOrderStaysUnder", -1, 0, kGreen},
                                           OrderCase{"TiesGoToTheLaterObject", 2, 2, kGreen}),
                         CaseName());

// All three squares have the same place, size and sorting order, so only the order of the
// hierarchy can decide which one is seen.
TEST_F(DrawingTest, ChildrenAreDrawnAfterTheirParentAtTheSameOrder) {
    Camera& camera = AddCamera();
    SpriteRenderer& parent = AddSquare("Parent", {0, 0, 0}, kRed);
    SpriteRenderer& later = AddSquare("Later", {0, 0, 0}, kGreen);
    SpriteRenderer& child = AddSquare("Child", {0, 0, 0}, {0, 0, 1, 1});
    // The child was created last, yet parenting moves it in front of Later in the drawing order.
    // The parent stands at the origin with scale 1, so the child's place is the same before and
    // after.
    child.transform().SetParent(&parent.transform());
    (void)later;
    const Picture shot(Shot());
    // Hierarchy order is Parent, Child, Later: the later root covers both.
    EXPECT_TRUE(Near(shot.At(camera.WorldToScreen({0, 0, 0})), Expected(kGreen)));
    // With the green square out of the way, the second picture shows what was right below it: blue
    // means the child was drawn over its parent.
    later.SetEnabled(false);
    const Picture again(Shot());
    EXPECT_TRUE(Near(again.At(camera.WorldToScreen({0, 0, 0})), Expected({0, 0, 1, 1})));
}

TEST_F(DrawingTest, ScaleRotationAndTintShapeTheSprite) {
    Camera& camera = AddCamera();
    SpriteRenderer& wide = AddSquare("Wide", {0, 0, 0}, {1, 1, 1, 0.5f});
    // Scale applies along the sprite's own axes, before the turn. The 4 units along its x
    // therefore end up along the world's y.
    wide.transform().localScale = {4, 1, 1};
    wide.transform().localRotation = 90;  // now 1 wide and 4 tall
    const Picture shot(Shot());
    // Half-transparent white over the sky is the mean of the two colours: (255 + 51) / 2 = 153,
    // (255 + 153) / 2 = 204, and blue stays 255.
    const Rgb halfWhiteOverSky{(255 + 51) / 2, (255 + 153) / 2, 255};
    // The turned sprite reaches 2 units up but only 0.5 sideways. Without the turn, both this
    // point at y 1.8 and the next one at x 1.2 would come out the other way round.
    EXPECT_TRUE(Near(shot.At(camera.WorldToScreen({0, 1.8f, 0})), halfWhiteOverSky));
    EXPECT_TRUE(Near(shot.At(camera.WorldToScreen({1.2f, 0, 0})), Expected(kSky)));
}

TEST_F(DrawingTest, WorldTextSitsOnItsObjectTurnedAndScaledWithIt) {
    // Text needs a font from the machine it runs on, so a machine without one skips the test
    // instead of failing it.
    if (!Font::Available()) GTEST_SKIP() << "no font installed: text cannot be rendered here";
    Camera& camera = AddCamera();
    SceneObject& wheel = world.CreateObject("Wheel");
    // The label hangs under the wheel and only the wheel is turned and scaled below, so what the
    // picture shows has come down through the parent's transform.
    SceneObject& label = world.CreateObject("Label", &wheel.transform);
    label.transform.localPosition = {0, 2, 0};
    TextRenderer& text = label.AddComponent<TextRenderer>();
    text.text = "\u2588\u2588\u2588\u2588";  // full blocks: a solid bar about 2.4 units long
    text.fontSize = 1;
    text.color = kRed;
    // The inked point has to be red and the clear one sky. The clear points are chosen near
    // misses: (-3, 0) would be covered if the label moved with the wheel but stayed lying across,
    // and (0.9, 1) if the bar kept its full length of 2.4 at half scale.
    struct Case {
        float turn, scale;
        Vector3 inked, clear;
    };
    // Unturned the bar lies across at y 2; a quarter turn of the parent carries it to x -2 and stands it
    // up; half the parent's scale halves the bar and its distance.
    for (const Case c : {Case{0, 1, {1, 2, 0}, {0, 3, 0}}, Case{90, 1, {-2, 1, 0}, {-3, 0, 0}},
                         Case{0, 0.5f, {0.4f, 1, 0}, {0.9f, 1, 0}}}) {
        SCOPED_TRACE(c.turn);
        wheel.transform.localRotation = c.turn;
        wheel.transform.localScale = Vector3::Uniform(c.scale);
        const Picture shot(Shot());
        // The bar at half scale reaches 0.6 each way from its middle, so 0.4 is inside it. The
        // tolerance is wide because the exact shade of a glyph depends on the installed font.
        EXPECT_TRUE(Near(shot.At(camera.WorldToScreen(c.inked)), Expected(kRed), 40));
        EXPECT_TRUE(Near(shot.At(camera.WorldToScreen(c.clear)), Expected(kSky)));
    }
}

TEST_F(DrawingTest, OverlaysDrawOverTheWorldInTheirOrder) {
    Camera& camera = AddCamera();
    AddSquare("Ball", {0, 0, 0}, kRed, 100);
    std::vector<int> calls;
    // The overlay with the higher number is added first on purpose: the calls come out as 10, 20
    // only if the number decides and not the order of adding.
    const int late = Renderer::AddOverlay(20, [&](World&, RenderContext& c) {
        calls.push_back(20);
        // ToPixels takes canvas units and gives target pixels, so the rectangle would still be the
        // left half of the canvas in a picture of another size.
        c.FillRect(c.ToPixels(PixelRect{0, 0, 270, 960}), kGreen);  // the left half of the canvas
    });
    const int early = Renderer::AddOverlay(10, [&](World&, RenderContext&) { calls.push_back(10); });
    const Picture shot(Shot());
    // Overlays are registered with the Renderer class, not with this world, and both lambdas hold
    // a reference to the local list. They have to be removed before the test returns, or the next
    // picture taken would call them with a list that is gone.
    Renderer::RemoveOverlay(late);
    Renderer::RemoveOverlay(early);
    EXPECT_EQ(calls, (std::vector<int>{10, 20}));
    EXPECT_TRUE(Near(shot.At(100, 480), Expected(kGreen)));
    // Lies right of the canvas middle, outside the green half but within the square's half unit,
    // so the world still shows where no overlay painted.
    EXPECT_TRUE(Near(shot.At(camera.WorldToScreen({0.3f, 0, 0})), Expected(kRed)));
    // Takes one more picture only for its side effect: had either overlay stayed registered, the
    // list would grow past two.
    Shot();
    EXPECT_EQ(calls.size(), 2u) << "removed overlays are not drawn";
}

TEST_F(DrawingTest, WithoutACameraTheFrameIsStillCleared) {
    AddSquare("Ball", {0, 0, 0}, kRed);
    const Picture shot(Shot());
    ASSERT_TRUE(shot.loaded());
    // Asks only that the ball does not show, with a wide tolerance. The colour of a frame without
    // a camera is left open.
    EXPECT_FALSE(Near(shot.At(270, 480), Expected(kRed), 40));
}

TEST_F(DrawingTest, ScreenshotIntoAMissingFolderFailsCleanly) {
    AddCamera();
    ::testing::internal::CaptureStderr();
    // Neither "no" nor "such" has been created under the folder, so the file cannot be opened for
    // writing.
    EXPECT_FALSE(Renderer::Screenshot(world, folder / "no/such/shot.png"));
    // Here the folder exists and the size is what is wrong: a width of 0 leaves no picture to
    // make.
    EXPECT_FALSE(Renderer::Screenshot(world, folder / "zero.png", 0, 960));
    // Ends the capture before the checks below, so that their own messages reach the real stderr.
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("shot.png"), std::string::npos) << said;
    EXPECT_NE(said.find("zero.png"), std::string::npos) << said;
}

// ---- Trails and particles -------------------------------------------------------------------------------

TEST_F(DrawingTest, TrailFollowsTheObjectAndFadesOut) {
    // Trails take their points and lose them again while the world's frames run, through this
    // system. The tests that call Advance by hand do without it.
    world.AddSystem(std::make_shared<EffectsSystem>());
    Camera& camera = AddCamera();
    SceneObject& ball = world.CreateObject("Ball");
    TrailRenderer& trail = ball.AddComponent<TrailRenderer>();
    trail.time = 0.5f;
    trail.startWidth = trail.endWidth = 0.8f;
    trail.startColor = trail.endColor = kRed;
    for (int i = 0; i <= 10; ++i) {
        // Eleven positions from y 4 down to y 0 in steps of 0.4. The sixth, at i = 5, is exactly
        // the y 2 that is looked at below.
        ball.transform.localPosition = {0, 4.0f - 0.4f * static_cast<float>(i), 0};
        world.RunFrame(1.0 / 60);
    }
    // One point for each frame. All eleven are still there because 11 / 60 is about 0.18 s, well
    // within the half second a point lives.
    EXPECT_EQ(trail.pointCount(), 11);
    const Picture shot(Shot());
    EXPECT_TRUE(Near(shot.At(camera.WorldToScreen({0, 2, 0})), Expected(kRed), 12));
    // The trail is 0.8 wide and so reaches 0.4 to each side of its path; 1 is clearly outside.
    EXPECT_TRUE(Near(shot.At(camera.WorldToScreen({1, 2, 0})), Expected(kSky)));

    // With emitting off the resting ball adds nothing new, so the count can fall to 0. After 31
    // frames, about 0.517 s, even the newest point has passed its 0.5 s.
    trail.emitting = false;
    for (int i = 0; i < 31; ++i) world.RunFrame(1.0 / 60);  // a little over the half second points live
    EXPECT_EQ(trail.pointCount(), 0);
}

// The scale of 3 makes the two readings of the width differ: 0.8 in world units reaches 0.4 from
// the middle, while 0.8 * 3 = 2.4 reaches 1.2. A point at 0.4 is deep inside the second and only
// at the edge of the first.
struct TrailWidthCase {
    const char* name;
    bool scaleWithObject;
    bool reachesOut;  // a 0.8 wide trail on an object of scale 3, 0.4 units from its middle
};

class TrailWidth : public DrawingTest, public ::testing::WithParamInterface<TrailWidthCase> {};

TEST_P(TrailWidth, IsInWorldUnitsUnlessItFollowsTheScale) {
    world.AddSystem(std::make_shared<EffectsSystem>());
    Camera& camera = AddCamera();
    SceneObject& ball = world.CreateObject("Ball");
    ball.transform.localScale = Vector3::Uniform(3);
    TrailRenderer& trail = ball.AddComponent<TrailRenderer>();
    trail.startWidth = trail.endWidth = 0.8f;
    trail.startColor = trail.endColor = kRed;
    trail.scaleWithObject = GetParam().scaleWithObject;
    for (int i = 0; i <= 10; ++i) {
        ball.transform.localPosition = {0, 4.0f - 0.4f * static_cast<float>(i), 0};
        world.RunFrame(1.0 / 60);
    }
    const Picture shot(Shot());
    // Near's result is compared as a plain yes or no, so one line serves both the case that must
    // be red and the one that must not.
    EXPECT_EQ(Near(shot.At(camera.WorldToScreen({0.4f, 2, 0})), Expected(kRed), 12), GetParam().reachesOut);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrailWidth,
                         ::testing::Values(TrailWidthCase{"WorldUnits", false, false},
                                           TrailWidthCase{"FollowsScale", true, true}),
                         CaseName());

TEST_F(DrawingTest, TrailSkipsPointsCloserThanItsSpacingAndClears) {
    world.AddSystem(std::make_shared<EffectsSystem>());
    SceneObject& ball = world.CreateObject("Ball");
    TrailRenderer& trail = ball.AddComponent<TrailRenderer>();
    // The distance counts from the last point kept, not from the last frame's place. The ball
    // moves 0.1 a frame, so comparing neighbouring frames would never add a second point.
    trail.minVertexDistance = 0.5f;
    // Ends at x 0.9, short of the 1.0 where a third point would be due.
    for (int i = 0; i < 10; ++i) {
        ball.transform.localPosition = {0.1f * static_cast<float>(i), 0, 0};
        world.RunFrame(1.0 / 60);
    }
    EXPECT_EQ(trail.pointCount(), 2);  // at 0 and at 0.5
    trail.Clear();
    EXPECT_EQ(trail.pointCount(), 0);
}

TEST_F(DrawingTest, ParticleBurstLivesOutItsLifetimeAfterStop) {
    world.AddSystem(std::make_shared<EffectsSystem>());
    ParticleSystem& puff = world.CreateObject("Puff").AddComponent<ParticleSystem>();
    puff.burstCount = 12;
    // The two numbers are the ends of a range. Making them equal gives every particle the same
    // life, so the whole burst dies together.
    puff.startLifetime = {0.5f, 0.5f};
    puff.Play();
    // No frame has run yet: Play itself sends out the burst.
    EXPECT_EQ(puff.particleCount(), 12);
    // Ends emission but leaves living particles alone. The system counts as playing until the last
    // of them is gone.
    puff.Stop();
    world.RunFrame(0.25);
    EXPECT_EQ(puff.particleCount(), 12);
    EXPECT_TRUE(puff.isPlaying()) << "still showing particles";
    // Brings the age to 0.25 + 0.3 = 0.55 s, past the lifetime of 0.5 s.
    world.RunFrame(0.3);
    EXPECT_EQ(puff.particleCount(), 0);
    EXPECT_FALSE(puff.isPlaying());
}

TEST_F(DrawingTest, ParticleCountStaysWithinTheCap) {
    ParticleSystem& stream = world.CreateObject("Stream").AddComponent<ParticleSystem>();
    // Every limit a scene can set is set too high here: the burst, a rate that asks for 500,000 in
    // half a second, and maxParticles itself. Only the fixed cap is left to hold the number down.
    stream.burstCount = 5000;
    stream.rateOverTime = 1e6f;
    stream.looping = true;
    // Far longer than the half second advanced, so the count cannot be kept low by particles
    // dying.
    stream.startLifetime = {10, 10};
    stream.maxParticles = 1'000'000;
    stream.Play();
    stream.Advance(0.5);
    EXPECT_EQ(stream.particleCount(), ParticleSystem::kHardCap);
    // Below the hard cap the scene's own limit counts, and it cuts the burst as well: 30 out of
    // 5000. Clear first takes away the particles of the first run.
    stream.maxParticles = 30;
    stream.Clear();
    stream.Play();
    EXPECT_EQ(stream.particleCount(), 30);
}

TEST_F(DrawingTest, ParticleEmissionFollowsRateAndCycles) {
    ParticleSystem& p = world.CreateObject("Sparks").AddComponent<ParticleSystem>();
    p.burstCount = 3;
    p.rateOverTime = 10;
    p.duration = 2;
    // Longer than all the time that passes in this test, so the particle count equals the number
    // emitted so far.
    p.startLifetime = {100, 100};
    p.Play();
    // One step is worth 10 * 0.125 = 1.25 particles. The system has to carry the fraction from
    // step to step; dropping it would give 8 instead of 10.
    for (int i = 0; i < 8; ++i) p.Advance(0.125);  // one second: ten from the rate
    EXPECT_EQ(p.particleCount(), 3 + 10);
    EXPECT_TRUE(p.isEmitting());
    // The clock stands at 1 s, so this reaches 2.25 s and passes the duration of 2 s inside a
    // single step.
    p.Advance(1.25);  // past the end of a single cycle
    EXPECT_FALSE(p.isEmitting());
    const int once = p.particleCount();
    // A further second must add nothing, since a system that does not loop has only one cycle.
    p.Advance(1);
    EXPECT_EQ(p.particleCount(), once);

    p.looping = true;
    // With no rate only the bursts count: one from Play, then one each at 2 s and 4 s, which makes
    // 3 * 3 = 9 at 4.5 s. Both cycle starts fall inside one Advance, so it may not stop at the
    // first.
    p.rateOverTime = 0;
    p.Clear();
    p.Play();
    p.Advance(4.5);  // two more cycles begin, each with its burst
    EXPECT_EQ(p.particleCount(), 9);
}

// A time scale of 0 leaves scaled time standing still, so all 4 stay. Unscaled time still moves on
// by 0.2 s, twice their life, and none are left.
struct ClockCase {
    const char* name;
    bool unscaled;
    int aliveAfter;  // of 4 particles living 0.1 s, after 0.2 s of a frozen game
};

class ParticleClock : public DrawingTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ParticleClock, FrozenGameFreezesParticlesUnlessTheyRunOnUnscaledTime) {
    world.AddSystem(std::make_shared<EffectsSystem>());
    ParticleSystem& p = world.CreateObject("Confetti").AddComponent<ParticleSystem>();
    p.burstCount = 4;
    p.startLifetime = {0.1f, 0.1f};
    p.useUnscaledTime = GetParam().unscaled;
    // Set before Play, so that no scaled time passes at any point of the particles' lives.
    world.time().timeScale = 0;
    p.Play();
    world.RunFrame(0.2);
    EXPECT_EQ(p.particleCount(), GetParam().aliveAfter);
}

INSTANTIATE_TEST_SUITE_P(Clocks, ParticleClock,
                         ::testing::Values(ClockCase{"Scaled", false, 4}, ClockCase{"Unscaled", true, 0}),
                         CaseName());

TEST_F(DrawingTest, ParticlesShowWhereTheyWereEmitted) {
    world.AddSystem(std::make_shared<EffectsSystem>());
    Camera& camera = AddCamera();
    SceneObject& emitter = world.CreateObject("Emitter");
    emitter.transform.localPosition = {-2, 3, 0};
    ParticleSystem& p = emitter.AddComponent<ParticleSystem>();
    p.burstCount = 20;
    // Without speed the particles stay where they were sent out, so the red can be looked for at
    // the emitter's old place.
    p.startSpeed = {0, 0};
    p.startSize = {1, 1};
    p.startColor = p.endColor = kRed;
    p.Play();
    // The emitter moves after the burst and no frame runs before the picture. Particles kept
    // relative to it would show at x 2 instead of -2.
    emitter.transform.localPosition = {2, 3, 0};  // particles stay in the world, not on the emitter
    const Picture shot(Shot());
    EXPECT_TRUE(Near(shot.At(camera.WorldToScreen({-2, 3, 0})), Expected(kRed), 12));
    EXPECT_TRUE(Near(shot.At(camera.WorldToScreen({2, 3, 0})), Expected(kSky)));
}

TEST(ParticleLook, SceneFieldsRefineTheLookAndAnUnknownOneFails) {
    // The first two strings are the file and the place in the scene. The reader has them for its
    // messages, which is what the second half of this test looks for.
    FieldContext context{"game.json", "Wheel/Confetti", nullptr, nullptr, {}};
    ParticleSystem p;
    const nlohmann::json fields = {{"burstCount", 5}, {"look", "confetti"}};  // key order does not matter
    JsonFieldReader reader(fields, context);
    p.Fields(reader);
    // The fields name neither a palette nor a gravity, so both values must have come from the
    // look.
    EXPECT_FALSE(p.palette.empty());
    EXPECT_GT(p.gravity, 0);
    // The explicit 5 stands although the look is named as well: the look goes in first and single
    // fields refine it, whatever order the JSON lists them in.
    EXPECT_EQ(p.burstCount, 5);

    const nlohmann::json unknown = {{"look", "smoke"}};
    JsonFieldReader bad(unknown, context);
    // Caught by hand instead of with EXPECT_THROW, because the wording is checked too: it has to
    // name both the object and the look that was not found.
    try {
        p.Fields(bad);
        ADD_FAILURE() << "an unknown look was accepted";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("Wheel/Confetti"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("smoke"), std::string::npos) << e.what();
    }
}

// ---- Canvas fit and camera ------------------------------------------------------------------------------

struct FitCase {
    float width, height;
    float scale, offsetX, offsetY;
};

class LetterboxFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFit, CentresTheCanvasAndRoundTrips) {
    const FitCase& c = GetParam();
    const Letterbox fit = Letterbox::Fit(c.width, c.height);
    EXPECT_FLOAT_EQ(fit.scale, c.scale);
    EXPECT_FLOAT_EQ(fit.offsetX, c.offsetX);
    EXPECT_FLOAT_EQ(fit.offsetY, c.offsetY);
    // Takes two opposite corners and an uneven point to the target and back, so a scale or an
    // offset left out of only one direction shows up.
    for (const Vector2 p : {Vector2{0, 0}, Vector2{540, 960}, Vector2{123.5f, 801.25f}}) {
        const Vector2 back = fit.ToReference(fit.ToTarget(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
    // Holds for every window whatever its shape, because the bars on opposite sides are equally
    // wide.
    const Vector2 middle = fit.ToTarget({270, 480});
    EXPECT_FLOAT_EQ(middle.x, c.width / 2);
    EXPECT_FLOAT_EQ(middle.y, c.height / 2);
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxFit,
                         ::testing::Values(FitCase{540, 960, 1, 0, 0},               // the reference itself
                                           FitCase{1080, 1920, 2, 0, 0},             // high-DPI, same shape
                                           FitCase{1920, 1080, 1.125f, 656.25f, 0},  // landscape: side bars
                                           FitCase{540, 1200, 1, 0, 120},     // taller: bars above and below
                                           FitCase{270, 960, 0.5f, 0, 240}),  // narrow
                         [](const auto& info) {
                             return TestName(info.param.width) + "x" + TestName(info.param.height);
                         });

// A window without width gives scale 0, which ToReference cannot divide by. It answers with the
// middle of the canvas, so a pointer position stays a finite number.
TEST(LetterboxFitEdge, DegenerateWindowMapsToTheMiddle) {
    const Letterbox fit = Letterbox::Fit(0, 700);
    EXPECT_EQ(fit.scale, 0);
    EXPECT_EQ(fit.ToReference({10, 10}), (Vector2{270, 480}));
}

TEST_F(DrawingTest, CameraMapsWorldToCanvasAndBack) {
    Camera& camera = AddCamera({1, 10, -10});
    // Half the height seen, in world units: 960 / (2 * 8) = 60 pixels a unit. Eight units above
    // the camera is then 480 - 8 * 60 = 0, as canvas y grows downwards while world y grows
    // upwards.
    camera.orthographicSize = 8;
    EXPECT_EQ(camera.WorldToScreen({1, 10, 0}), (Vector2{270, 480}));
    EXPECT_EQ(camera.WorldToScreen({1, 18, 0}), (Vector2{270, 0}));    // the top edge
    EXPECT_EQ(camera.WorldToScreen({2, 10, 0}), (Vector2{330, 480}));  // 60 pixels a unit
    // Works out to about x -1.83 and y 3: (100 - 270) / 60 from the camera's 1, and (900 - 480) /
    // 60 = 7 below its 10.
    const Vector3 back = camera.ScreenToWorld({100, 900});
    const Vector2 again = camera.WorldToScreen(back);
    EXPECT_NEAR(again.x, 100, 1e-3f);
    EXPECT_NEAR(again.y, 900, 1e-3f);
    // The only camera in the world is also the one that code without a reference finds through
    // Camera::main.
    EXPECT_EQ(Camera::main.Get(), &camera);
}

// ---- Sprites and their textures -------------------------------------------------------------------------

class SoftwareTarget {
  public:
    SoftwareTarget() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    // The renderer goes first because it draws into the surface.
    ~SoftwareTarget() {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    // A copy would free the same surface and renderer a second time.
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;
    SDL_Renderer* renderer() const { return renderer_; }
    /// The target's bytes after `texture` is drawn over all of it.
    std::vector<uint8_t> Drawn(SDL_Texture* texture) const {
        // Both rectangles are null, so the whole texture is stretched over the whole target.
        // Nothing is cleared first, so a see-through texture can mix with what was drawn before;
        // compare textures on targets not yet drawn to.
        SDL_RenderCopy(renderer_, texture, nullptr, nullptr);
        // SDL may queue draw calls. Without the flush, the bytes read below could be those from
        // before the copy.
        SDL_RenderFlush(renderer_);
        const auto* bytes = static_cast<const uint8_t*>(surface_->pixels);
        // Rows are pitch bytes apart, which may be more than width * 4, so the size is taken from
        // the pitch.
        return {bytes, bytes + static_cast<size_t>(surface_->pitch) * surface_->h};
    }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// Numbers gone wrong (NaN, or a sprite far larger than any target) never reach the drawing library,
// whose software renderer would turn them into whole pixels and write outside the picture; nor are they
// turned into a texture size.
TEST_F(DrawingTest, ASpriteWhoseRectangleIsNotFiniteOrFarTooLargeIsNeitherDrawnNorRasterised) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float cameraY, ballX, scale, rotation;
        long long rasterised;
    };
    // The first case is ordinary and must count 1; it shows that the set-up does draw, without
    // which the zeros of the others would mean nothing. The scale of 1e30 is finite, so a test for
    // NaN alone would let it through, and it is tried both straight and turned.
    for (const Case c : {Case{"in view", 0, 0, 1, 0, 1}, Case{"camera at NaN", nan, 0, 1, 0, 0},
                         Case{"ball at NaN", 0, nan, 1, 0, 0}, Case{"ball scaled NaN", 0, 0, nan, 0, 0},
                         Case{"ball 1e30 across", 0, 0, 1e30f, 0, 0},
                         Case{"ball 1e30 across, turned", 0, 0, 1e30f, 30, 0}}) {
        SCOPED_TRACE(c.what);
        AddCamera({0, c.cameraY, 0});
        AddSquare("Ball", {c.ballX, 0, 0}, kRed, 0, c.scale).transform().localRotation = c.rotation;
        SoftwareTarget target;
        SpriteCache cache;
        RenderContext context = RenderContext::For(target.renderer(), 64, 64, &cache);
        Renderer().Render(world, context);
        EXPECT_EQ(cache.rasterizedCount(), c.rasterised);
        // Done in each round, because the target and its renderer end with the round.
        cache.Release(target.renderer());
        // Empties the world, so that the next case has only its own camera and ball and nothing
        // left over can be counted.
        for (SceneObject* o : world.Roots()) world.DestroyImmediate(*o);
    }
}

TEST(SpriteCache, ReusesABucketAndMakesMoreForMuchLarger) {
    SoftwareTarget target;
    SpriteCache cache;
    SDL_Texture* small = cache.Texture(target.renderer(), Square(), 100, 100);
    ASSERT_NE(small, nullptr);
    // Slightly different sizes share one texture, which is then stretched a little when drawn. The
    // pointer being the same and the counter staying at 1 both show that nothing was made.
    EXPECT_EQ(cache.Texture(target.renderer(), Square(), 98, 101), small) << "same bucket, same texture";
    EXPECT_EQ(cache.rasterizedCount(), 1);
    // Sizes a bouncing sprite passes through, each side within 16 percent of the 100 by 100 first
    // asked for. A texture for each would mean rasterising again on almost every frame.
    for (const auto& [w, h] : {std::pair{110, 88}, std::pair{84, 108}, std::pair{112, 100}})
        EXPECT_EQ(cache.Texture(target.renderer(), Square(), w, h), small)
            << "a squash reuses it: " << w << "x" << h;
    EXPECT_NE(cache.Texture(target.renderer(), Square(), 100, 400), small) << "another shape gets its own";
    EXPECT_EQ(cache.rasterizedCount(), 2);
    SDL_Texture* large = cache.Texture(target.renderer(), Square(), 400, 400);
    EXPECT_NE(large, small);
    EXPECT_EQ(cache.rasterizedCount(), 3);
    int w = 0, h = 0;
    SDL_QueryTexture(large, nullptr, nullptr, &w, &h);
    // The texture may be larger than asked for but not smaller, so it is never stretched up at
    // this size.
    EXPECT_GE(w, 400);
    EXPECT_GE(h, 400);
    // A sprite that was never loaded and a size of zero both give null, so callers have to be
    // ready for no texture.
    EXPECT_EQ(cache.Texture(target.renderer(), Sprite(), 100, 100), nullptr);
    EXPECT_EQ(cache.Texture(target.renderer(), Square(), 0, 100), nullptr);
    cache.Release(target.renderer());
    EXPECT_EQ(cache.textureCount(), 0u);
}

// A background tile or a panel at rest is made at the size it is drawn at, so that the software renderer
// copies it instead of stretching it each frame; a sprite whose size keeps moving stays on its buckets.
TEST(SpriteCache, ALargeSpriteAtASteadySizeIsMadeAtThatSize) {
    SoftwareTarget target;
    SpriteCache cache;
    // Asks the cache for a texture and returns the size it was really made at. Each call counts as
    // one ask, which the loops below depend on.
    auto sizeOf = [&](int w, int h) {
        int tw = 0, th = 0;
        SDL_QueryTexture(cache.Texture(target.renderer(), Square(), w, h), nullptr, nullptr, &tw, &th);
        return std::pair{tw, th};
    };
    EXPECT_EQ(sizeOf(300, 300), std::pair(300, 300)) << "the first ask: most large sprites never change size";
    EXPECT_EQ(sizeOf(300, 300), std::pair(300, 300));
    // Each size is asked for once and then left, so none counts as steady and all ten share the
    // 320 bucket. Together with the first 300 that makes two textures.
    for (int size = 301; size <= 310; ++size)  // growing: a tween
        EXPECT_EQ(sizeOf(size, size), std::pair(320, 320)) << size;
    EXPECT_EQ(cache.rasterizedCount(), 2) << "a growing sprite reuses its bucket";
    // Starts at 2 because the last turn of the loop above was already the first ask for 310. It
    // stops one short of kSteadyAsks, so the ask after the loop is the one that changes the size.
    for (int ask = 2; ask < SpriteCache::kSteadyAsks; ++ask)
        EXPECT_EQ(sizeOf(310, 310), std::pair(320, 320)) << "at rest for " << ask << " asks";
    EXPECT_EQ(sizeOf(310, 310), std::pair(310, 310)) << "at rest long enough";
    EXPECT_EQ(cache.rasterizedCount(), 3);

    // Twice the number of asks that was enough for the large sprite, to show that a small one does
    // not switch however long it rests.
    for (int ask = 0; ask < 2 * SpriteCache::kSteadyAsks; ++ask)
        EXPECT_EQ(sizeOf(100, 100).first, SpriteCache::Bucket(100)) << "a small sprite keeps its bucket";
    cache.Release(target.renderer());
}

TEST(SpriteCache, ASecondStartTakesThePixelsFromTheRenderCache) {
    // Every channel of its own value, half see-through: pixels kept in another byte order would show.
    const Sprite tinted = Sprite::FromRecipe(
        "test/tinted",
        {{"size", {1, 1}}, {"layers", {{{"type", "roundedBox"}, {"size", {1, 1}}, {"color", "#e0a04080"}}}}});
    TempFolder folder;
    // The folder is a static setting shared by the whole program. It has to be in place before the
    // first texture is asked for, and it is changed again at the end so that later tests do not go
    // on using this one's folder.
    RenderCache::Use(folder / "made");
    SoftwareTarget first;
    SpriteCache before;
    SDL_Texture* drawn = before.Texture(first.renderer(), tinted, 100, 100);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(before.rasterizedCount(), 1);
    // Comes before the second start is played, since that start has to find the pixels the first
    // one left.
    RenderCache::Settle();

    SoftwareTarget next;  // a new start: a new renderer, an empty texture cache
    SpriteCache after;
    SDL_Texture* read = after.Texture(next.renderer(), tinted, 100, 100);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(after.rasterizedCount(), 0) << "read back, not drawn again";
    // Compares what the two textures look like when drawn, each on its own target, since a texture
    // cannot be used with another renderer.
    EXPECT_EQ(next.Drawn(read), first.Drawn(drawn)) << "the same pixels as when it was drawn";
    EXPECT_NE(after.Texture(next.renderer(), tinted, 300, 300), nullptr);
    EXPECT_EQ(after.rasterizedCount(), 1) << "a size not kept yet is drawn";
    RenderCache::Use("");
}

TEST(SpriteCache, StaysWithinItsBudget) {
    SoftwareTarget target;
    // Room for three textures of 200 by 200 at 4 bytes a pixel: 480,000 bytes.
    SpriteCache cache(200 * 200 * 4 * 3);
    // Fourteen widths at height 200. Kept at exactly these sizes they would take 1,904,000 bytes,
    // about four times the budget, so older ones have to make way.
    for (int size = 40; size <= 300; size += 20) cache.Texture(target.renderer(), Square(), size, 200);
    EXPECT_LE(cache.bytes(), 200u * 200 * 4 * 3);
    // The most recent one is kept, so drawing it again makes nothing new.
    const long long made = cache.rasterizedCount();
    cache.Texture(target.renderer(), Square(), 300, 200);
    EXPECT_EQ(cache.rasterizedCount(), made);
}

// Goes through every size one by one and on past the maximum, checking three rules: a bucket
// covers its size, wastes little, and never shrinks as the size grows.
TEST(SpriteCache, BucketsCoverTheSizeWithoutWastingMuch) {
    int previous = 0;
    for (int pixels = 1; pixels <= SpriteCache::kMaxPixels + 100; ++pixels) {
        const int b = SpriteCache::Bucket(pixels);
        // Beyond kMaxPixels a bucket need only reach the maximum, so a larger sprite is stretched
        // up from it.
        ASSERT_GE(b, std::min(pixels, SpriteCache::kMaxPixels)) << pixels;
        // Allows a quarter more than asked plus one for rounding: 100 may become at most 126. Very
        // small sizes may go up to 8, as for 1 pixel the sum would give only 2.
        ASSERT_LE(b, std::max(8, pixels * 5 / 4 + 1)) << pixels;
        ASSERT_GE(b, previous) << pixels;
        previous = b;
    }
}

struct BadSpriteCase {
    const char* name;
    const char* file;  // written into the asset folder, or nullptr for none
    const char* contents;
    const char* mentions;  // the message must point here
};

class BadSprite : public ::testing::TestWithParam<BadSpriteCase> {};

TEST_P(BadSprite, LoadingSaysWhatIsWrongWithWhichSprite) {
    const BadSpriteCase& c = GetParam();
    TempFolder assets;
    // The folder is made in every case, so in the Missing case the file alone is what cannot be
    // found.
    std::filesystem::create_directories(assets / "sprites");
    // A null file name stands for a case without a file; its contents are then not used.
    if (c.file) TempFolder::Write(assets / ("sprites/" + std::string(c.file)), c.contents);
    ::setenv("MUMBO_ASSET_DIR", assets.Path().c_str(), 1);
    try {
        Sprite::Load("ball");
        ADD_FAILURE() << "loaded a bad sprite";
    } catch (const AssetError& e) {
        // The sprite's name has to be there in every case, whatever went wrong, so that a message
        // seen on its own still leads to the right sprite.
        EXPECT_NE(std::string(e.what()).find("ball"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
    ::unsetenv("MUMBO_ASSET_DIR");
}

// One case for each stage of loading: no file, text that breaks off inside an array, and valid
// JSON with a word where the radius should be a number. Each message must point at its own stage.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSprite,
    ::testing::Values(
        BadSpriteCase{"Missing", nullptr, "", "sprites/ball.json"},
        BadSpriteCase{"NotJson", "ball.json", "{ \"layers\": [", "JSON"},
        BadSpriteCase{"BadLayer", "ball.json",
                      R"({"layers": [{"type": "circle", "radius": "big", "color": "#ffffff"}]})", "radius"}),
    CaseName());

TEST(Sprite, LoadsOnceFromTheAssetFolderAndKnowsItsSize) {
    TempFolder assets;
    std::filesystem::create_directories(assets / "sprites");
    TempFolder::Write(
        assets / "sprites/wall.json",
        R"({"size": [2, 0.5], "layers": [{"type": "roundedBox", "size": [1, 0.25], "color": "#ffffff"}]})");
    ::setenv("MUMBO_ASSET_DIR", assets.Path().c_str(), 1);
    const Sprite wall = Sprite::Load("wall");
    // With the file gone, the second load can succeed only if it does not go back to the folder.
    std::filesystem::remove(assets / "sprites/wall.json");
    const Sprite again = Sprite::Load("wall");  // from memory now
    ::unsetenv("MUMBO_ASSET_DIR");
    EXPECT_TRUE(wall.valid());
    EXPECT_EQ(wall, again);
    EXPECT_EQ(wall.name(), "wall");
    // The size comes from the recipe's own "size" and not from its layer, which is given as 1 by
    // 0.25.
    EXPECT_EQ(wall.size(), (Vector2{2, 0.5f}));
    // Drops the sprites held in memory, so that a later test asking for "wall" does not get this
    // one.
    Sprite::ForgetAll();
}

TEST(Sprite, SceneFieldNamesTheSpriteOrNull) {
    FieldContext context{"game.json", "Shaft/Ball", nullptr, nullptr, {}};
    SpriteRenderer r;
    const nlohmann::json fields = {{"sprite", "test/square"}, {"sortingOrder", 3}};
    // Called for its side effect: if no earlier test has built the recipe, this does, and the
    // reader below can find the sprite by its name.
    Square();
    JsonFieldReader reader(fields, context);
    r.Fields(reader);
    EXPECT_EQ(r.sprite, Square());
    JsonFieldWriter writer;
    // The same Fields method both reads and writes, depending on what it is given. A sprite goes
    // out as the name it came in by, so a scene survives being loaded and saved.
    r.Fields(writer);
    EXPECT_EQ(writer.out["sprite"], "test/square");

    // The renderer still holds the square here. A null has to take it away, not leave the field as
    // it was.
    const nlohmann::json none = {{"sprite", nullptr}};
    JsonFieldReader noneReader(none, context);
    r.Fields(noneReader);
    EXPECT_FALSE(r.sprite.valid());
}

TEST(Sprite, SceneFieldNamingAMissingSpriteFailsWithTheFieldsPlace) {
    FieldContext context{"game.json", "Shaft/Ball", nullptr, nullptr, {}};
    SpriteRenderer r;
    const nlohmann::json fields = {{"sprite", "no_such_sprite"}};
    JsonFieldReader reader(fields, context);
    try {
        r.Fields(reader);
        ADD_FAILURE() << "a missing sprite was accepted";
    } catch (const AssetError& e) {
        const std::string message = e.what();
        // File, object, field and value: together they lead straight to the place in the scene.
        // The field is looked for with its quotation marks, so the word "sprite" elsewhere in the
        // message is not enough.
        for (const char* expected : {"game.json", "Shaft/Ball", "\"sprite\"", "no_such_sprite"})
            EXPECT_NE(message.find(expected), std::string::npos) << message;
    }
}

// ---- The window -----------------------------------------------------------------------------------------

class WindowInput : public ::testing::Test {
  protected:
    void SetUp() override {
        // Headless even on a desktop: no window pops up and the real mouse cannot interfere.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        try {
            window = std::make_unique<app::WindowFrontend>(app::WindowFrontend::Settings{});
        } catch (const std::exception& e) {
            // A skip in SetUp also keeps the test body from running, so the bodies can use the
            // window without checking it for null.
            GTEST_SKIP() << "no window here: " << e.what();
        }
        // Opening a window queues events of its own, such as those for showing it. They are thrown
        // away so that each test sees only what it pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // The event is taken by value and SDL copies it into its queue, so callers may change and
    // reuse theirs afterwards.
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        Push(e);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, unlike mouse positions,
    // which are in window units.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    // Ends the previous frame first, which clears the flags that last one frame, and then handles
    // the queued events. In this order the flags are still set when the caller checks them.
    bool Frame() {
        world.input().EndFrame();
        double dt = 0;
        return window->BeginFrame(world, dt);
    }

    World world;
    std::unique_ptr<app::WindowFrontend> window;
};

TEST_F(WindowInput, MouseSpaceAndFirstFingerAreTheFinger) {
    // Goes through the window's own mapping, so the check holds even if the window is not 540 by
    // 960.
    const Vector2 middle = window->WindowToReference(270, 480);
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 480);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(world.input().pressedThisFrame);
    EXPECT_NEAR(world.input().position.x, middle.x, 1e-3f);
    EXPECT_NEAR(world.input().position.y, middle.y, 1e-3f);

    Key(SDL_KEYDOWN, SDLK_SPACE);  // already down by the mouse: no second press
    // Space goes down before the button comes up, so at no moment is everything released. The
    // press carries on: neither a release nor a new press is reported, and the finger stays held
    // until Space is up too.
    Mouse(SDL_MOUSEBUTTONUP, 270, 480);
    Frame();
    EXPECT_FALSE(world.input().pressedThisFrame);
    EXPECT_FALSE(world.input().releasedThisFrame);
    EXPECT_TRUE(world.input().held);
    Key(SDL_KEYUP, SDLK_SPACE);
    Frame();
    EXPECT_TRUE(world.input().releasedThisFrame);

    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);                  // a second finger is ignored
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);  // the touch seen again as a mouse
    Frame();
    EXPECT_TRUE(world.input().pressedThisFrame);
    // 0.25 * 960 = 240. Finger 8 at 0.9 or the mouse at y 10 would give a clearly different place
    // if either were followed.
    EXPECT_NEAR(world.input().position.y, 240, 2.0f);  // a quarter of the way down the canvas
    // Lifting the finger that was ignored must not release the one that counts.
    Finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    Frame();
    EXPECT_TRUE(world.input().held);
    Finger(SDL_FINGERUP, 7, 0.5f, 0.25f);
    Frame();
    // No button-up was ever pushed for the touch's mouse double, so had it been taken as a mouse
    // press, the finger would still be held here.
    EXPECT_FALSE(world.input().held);
}

TEST_F(WindowInput, LosingTheFocusOrMinimisingTellsTheGameAndAsksToSave) {
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    EXPECT_TRUE(Frame());
    // The window tracks whether it had the focus. The start-up events were flushed, so as far as
    // it knows it never did, and the loss changes nothing.
    EXPECT_FALSE(world.input().focusLost) << "a window that never had the focus has lost nobody";

    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(focus);
    Frame();
    // Runs in this order without giving the focus back in between, so minimising has to be
    // reported even when the focus is already gone.
    for (const Uint8 event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        SCOPED_TRACE(static_cast<int>(event));
        focus.window.event = event;
        // The request stays set until someone takes it, so it is cleared here to make sure it
        // comes from this turn's event.
        window->suspendRequested = false;
        // Queued ahead of the window event, so the finger is down at the moment the focus goes.
        Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
        Push(focus);
        EXPECT_TRUE(Frame());
        EXPECT_TRUE(world.input().focusLost);
        if (event == SDL_WINDOWEVENT_FOCUS_LOST) {
            EXPECT_TRUE(window->suspendRequested);
            EXPECT_FALSE(world.input().held) << "the finger is not left stuck down";
        }
        // Only queued here; the next turn's Frame handles it before that turn's own press.
        Mouse(SDL_MOUSEBUTTONUP, 100, 100);
    }
}

// P and Esc go to the game; an Esc that nothing in the game takes quits after its frame.
TEST_F(WindowInput, PAndEscAreKeysOfTheGameAndAnUntakenEscQuits) {
    Key(SDL_KEYDOWN, SDLK_p);
    EXPECT_TRUE(Frame());
    // The platform:: is needed because the fixture's own Key method hides the enum of that name.
    EXPECT_TRUE(world.input().keyDown[static_cast<int>(platform::Key::Pause)]);
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(world.input().keyDown[static_cast<int>(platform::Key::Back)]);
    // Still false while the frame runs, so that the game has the whole frame to take the key. Only
    // EndFrame, finding it untaken, turns it into a request to quit.
    EXPECT_FALSE(world.input().quitRequested);
    world.input().EndFrame();
    EXPECT_TRUE(world.input().quitRequested);
}

TEST_F(WindowInput, SpaceTapsThePlayFieldWhereverTheMouseRests) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 30;
    motion.motion.y = 900;
    // Puts the pointer near the lower left corner first. If Space used the last mouse position,
    // the tap would land there instead of on the field.
    Push(motion);
    Key(SDL_KEYDOWN, SDLK_SPACE);
    Frame();
    EXPECT_TRUE(world.input().pressedThisFrame);
    EXPECT_TRUE(world.input().onField);
    // The place is the field's fixed centre, so a press of Space gives the same tap every time,
    // whatever the mouse did before.
    EXPECT_EQ(world.input().position, InputState::kFieldCentre);
}

TEST_F(WindowInput, DrawsAFrameIntoTheWindow) {
    SceneObject& o = world.CreateObject("Main Camera");
    o.AddComponent<Camera>();
    double dt = 0;
    window->BeginFrame(world, dt);
    // Follows BeginFrame as in a real frame. Nothing is read back from the window, so this covers
    // only that a frame with a camera gets drawn without failing.
    window->Draw(world);
    EXPECT_GE(dt, 0);
}

}  // namespace
}  // namespace platform
