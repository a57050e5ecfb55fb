// The interface toolkit: layout on the reference canvas, which taps the interface takes, fill amounts,
// button clicks and their scene bindings, and what images and labels put on screen.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneFile.h"
#include "platform/render/Font.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteCache.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "support/Picture.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

// Receives clicks in these tests.
class ClickProbe : public Component {
  public:
    // Add raises both counters and Count only this one, so a test that reads the two together can
    // tell which method ran. After Add(3) and Count(), calls is 2 and total is 3.
    int calls = 0;
    int total = 0;
    void Count() { ++calls; }
    void Add(int amount) {
        ++calls;
        total += amount;
    }
    // Gives the methods the names by which Button::Bind and the bindings in scene files find them.
    // A method left out here cannot be bound: asking for "ShowRestart", which is not listed, stops
    // a scene load with "no bound method".
    template <class V>
    static void Methods(V& v) {
        v("Count", &ClickProbe::Count);
        v("Add", &ClickProbe::Add);
    }
};
// The scenes below refer to this type by the string "ClickProbe", in component lists and in
// bindings alike.
MUMBO_COMPONENT(ClickProbe);

// A world with the engine's facilities and one canvas.
class InterfaceFixture : public ::testing::Test {
  protected:
    // World and the canvas object already exist when this body runs, as members are built first.
    // The Canvas component itself is added after the systems are installed.
    InterfaceFixture() {
        Systems::InstallAll(world, SystemOptions{});
        canvas.AddComponent<Canvas>();
    }

    // The anchor is a fraction of the parent's rectangle and serves as the element's pivot too.
    // With {.5, .5} and position {0, 0} the element is centred in its parent; with {1, 0} its top
    // right corner sits on the parent's.
    SceneObject& Element(const std::string& name, Transform& parent, Vector2 anchor, Vector2 position,
                         Vector2 size) {
        SceneObject& o = world.CreateObject(name, &parent);
        o.AddComponent<RectTransform>().Pin(anchor, position, size);
        return o;
    }
    // Anchored at the canvas's top left corner, so position is the panel's own top left corner,
    // with y growing downwards. Panels made later lie over earlier ones, which the covering tests
    // rely on.
    SceneObject& Panel(const std::string& name, Vector2 position, Vector2 size, Color color = {1, 1, 1, 1}) {
        SceneObject& o = Element(name, canvas.transform, {0, 0}, position, size);
        o.AddComponent<Image>().color = color;
        return o;
    }
    // Input given through world.input() reaches the components when a frame runs, so tests call
    // this after each press or release they want seen as a separate step.
    void Frame() { world.RunFrame(1.0 / 60); }

    // Must stay declared above canvas, whose initializer calls into it; members are built in the
    // order they are declared.
    World world;
    SceneObject& canvas = world.CreateObject("Canvas");
};

// ---- Layout -------------------------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    // Anchors and pivot are fractions, position and size canvas units. BottomWithMargins: the
    // anchors span the panel's width of 500 along its bottom edge at 860. Size {-40, 50} is added
    // to that span, giving 460 x 50. The pivot lands at (270, 850), the middle of the bottom edge,
    // so the corner is (270 - 230, 850 - 50) = (40, 800).
    Vector2 anchorMin, anchorMax, pivot, position, size;
    float scale;
    // The bounds on the canvas after scaling, not relative to the panel.
    Rect expected;
};

class InterfaceLayout : public InterfaceFixture, public ::testing::WithParamInterface<LayoutCase> {};

// Every case sits in a panel stretched over the canvas with margins: 20 left and right, 100 top and
// bottom, so the panel is (20, 100, 500, 760).
TEST_P(InterfaceLayout, NestedAnchorsPlaceTheElement) {
    const LayoutCase& c = GetParam();
    SceneObject& panel = world.CreateObject("Panel", &canvas.transform);
    panel.AddComponent<RectTransform>().Stretch(20, 100, 20, 100);
    SceneObject& child = world.CreateObject("Child", &panel.transform);
    auto& rt = child.AddComponent<RectTransform>();
    rt.AnchorMin = c.anchorMin, rt.AnchorMax = c.anchorMax, rt.Pivot = c.pivot;
    rt.Position = c.position, rt.Size = c.size;
    // The scale belongs to the object's transform, not its RectTransform, and works about the
    // pivot. A 100 x 100 box centred at (270, 480) with scale 2 becomes 200 x 200 at (170, 380);
    // the same scale about a corner pivot would leave that corner where it was.
    child.transform.localScale = Vector3::Uniform(c.scale);

    // No frame has run, so the layout has to come straight from the fields just set. The result
    // may be empty, hence the assertion before it is dereferenced.
    const auto panelLayout = Canvas::LayoutOf(panel);
    ASSERT_TRUE(panelLayout);
    // Checked first, so that a wrong panel is not mistaken for a fault in the child's anchors.
    EXPECT_EQ(panelLayout->Bounds(), (Rect{20, 100, 500, 760}));
    const auto layout = Canvas::LayoutOf(child);
    ASSERT_TRUE(layout);
    const Rect r = layout->Bounds();
    EXPECT_NEAR(r.x, c.expected.x, 1e-3);
    EXPECT_NEAR(r.y, c.expected.y, 1e-3);
    EXPECT_NEAR(r.width, c.expected.width, 1e-3);
    EXPECT_NEAR(r.height, c.expected.height, 1e-3);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Interface, InterfaceLayout, ::testing::Values(
    //         name                       anchorMin   anchorMax   pivot       position   size        scale  expected
    LayoutCase{"CentredPopup",            {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0},    {300, 200}, 1,     {120, 380, 300, 200}},
    LayoutCase{"TopRightCorner",          {1, 0},     {1, 0},     {1, 0},     {-10, 10}, {80, 40},   1,     {430, 110, 80, 40}},
    LayoutCase{"BarAcrossTheTop",         {0, 0},     {1, 0},     {.5f, 0},   {0, 0},    {0, 60},    1,     {20, 100, 500, 60}},
    LayoutCase{"BottomWithMargins",       {0, 1},     {1, 1},     {.5f, 1},   {0, -10},  {-40, 50},  1,     {40, 800, 460, 50}},
    LayoutCase{"ScaledAboutItsPivot",     {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0},    {100, 100}, 2,     {170, 380, 200, 200}},
    LayoutCase{"ScaledAboutACornerPivot", {0, 0},     {0, 0},     {0, 0},     {10, 10},  {100, 50},  0.5f,  {30, 110, 50, 25}}),
    CaseName());
// clang-format on

TEST_F(InterfaceFixture, InterfaceLayoutFollowsTheObjectsOwnOffsetAndTurn) {
    SceneObject& bar = Element("Bar", canvas.transform, {.5f, .5f}, {0, 0}, {200, 20});
    bar.transform.localPosition = {10, -30, 0};
    bar.transform.localRotation = 90;
    const Rect r = Canvas::LayoutOf(bar)->Bounds();
    // The centre starts at (270, 480) and the object's own offset moves it to (280, 450). A
    // quarter turn makes the 200 x 20 bar 20 wide and 200 high, so its bounds begin at (280 - 10,
    // 450 - 100) = (270, 350).
    EXPECT_NEAR(r.x, 270 + 10 - 10, 1e-3);
    EXPECT_NEAR(r.y, 480 - 30 - 100, 1e-3);
    EXPECT_NEAR(r.width, 20, 1e-3);
    EXPECT_NEAR(r.height, 200, 1e-3);
}

// ---- Hit testing --------------------------------------------------------------------------------

struct HitCase {
    const char* name;
    Vector2 point;
    // Names are compared as text, with "nothing" standing in for nullptr on both sides, so that a
    // failure prints something readable.
    const char* expected;  // the element hit, or nullptr for the game
};

class InterfaceHitTest : public InterfaceFixture, public ::testing::WithParamInterface<HitCase> {
  protected:
    // Side by side along the top, each 100 x 100: only the first one takes hits.
    void SetUp() override {
        Panel("Panel", {0, 0}, {100, 100});
        // The four neighbours each lack one thing: this one is inactive, the next refuses
        // raycasts, the third has its Image disabled and the fourth carries a Text but no Image.
        Panel("Hidden", {100, 0}, {100, 100}).SetActive(false);
        Panel("Decor", {200, 0}, {100, 100}).GetComponent<Image>()->raycastTarget = false;
        Panel("Switched", {300, 0}, {100, 100}).GetComponent<Image>()->SetEnabled(false);
        Element("Label", canvas.transform, {0, 0}, {400, 0}, {100, 100}).AddComponent<Text>().text =
            "LEVEL 1";
        // A popup just enabled, still at scale 0, and a button inside a parent that stretches it.
        Panel("Popup", {0, 200}, {100, 100}).transform.localScale = Vector3::Uniform(0);
        // Has no Image, yet must be hit: a Button takes hits by itself, where a Text does not.
        Element("Button", canvas.transform, {0, 0}, {100, 200}, {100, 100}).AddComponent<Button>();
    }
};

// Asks the same question in two ways, through Canvas::ElementAt and through the hitTest callback
// found on the input. The two must agree, as the second answers just yes or no for the same point.
TEST_P(InterfaceHitTest, OnlyActiveElementsThatTakeHitsCount) {
    const HitCase& c = GetParam();
    const SceneObject* hit = Canvas::ElementAt(world, c.point);
    EXPECT_EQ(hit ? hit->name : std::string("nothing"), c.expected ? c.expected : "nothing");
    // The callback can be empty, and calling an empty one would throw, so its presence is asserted
    // first.
    ASSERT_TRUE(world.input().hitTest);
    EXPECT_EQ(world.input().hitTest(c.point), c.expected != nullptr);
}

// OnItsEdge pins down that the far edges belong to an element: (100, 100) is the bottom right
// corner of the panel at (0, 0) sized 100 x 100. The neighbour that shares this corner is inactive
// and cannot claim it.
INSTANTIATE_TEST_SUITE_P(Interface, InterfaceHitTest,
                         ::testing::Values(HitCase{"InsideAnImage", {50, 50}, "Panel"},
                                           HitCase{"OnItsEdge", {100, 100}, "Panel"},
                                           HitCase{"OutsideEverything", {270, 700}, nullptr},
                                           HitCase{"InactiveElement", {150, 50}, nullptr},
                                           HitCase{"NotARaycastTarget", {250, 50}, nullptr},
                                           HitCase{"DisabledImage", {350, 50}, nullptr},
                                           HitCase{"PlainLabel", {450, 50}, nullptr},
                                           HitCase{"PopupScaledToNothing", {50, 250}, nullptr},
                                           HitCase{"AButtonWithoutAnImage", {150, 250}, "Button"}),
                         CaseName());

// Only a finger that is down is on the interface: a mouse resting over a button is not, and a press on
// the play field (Space) never is, whatever lies under the pointer.
struct FingerCase {
    const char* name;
    // Press is checked in the frame the finger goes down, Hold one frame later, and Release in the
    // frame it goes up. FieldPress is a press that carries no position.
    enum { Rest, Press, Hold, Release, FieldPress } finger;
    Vector2 at;
    bool overInterface;
};

class InterfaceFinger : public InterfaceFixture, public ::testing::WithParamInterface<FingerCase> {};

TEST_P(InterfaceFinger, IsOverTheInterfaceOnlyWhileDownOnIt) {
    const FingerCase& c = GetParam();
    // The bar covers y from 0 to 80 and the card the square from (170, 380) to (370, 580). Of the
    // points used below, (270, 40) is on the bar, (270, 480) on the card and (270, 700) on
    // neither.
    Panel("TopBar", {0, 0}, {540, 80});
    Panel("Card", {170, 380}, {200, 200});  // covers the middle of the canvas
    InputState& in = world.input();
    // Puts the pointer in place in every case; for Rest this is the whole input.
    in.Move(c.at);
    if (c.finger == FingerCase::FieldPress) in.PressOnField();
    if (c.finger == FingerCase::Press || c.finger == FingerCase::Hold || c.finger == FingerCase::Release)
        in.Press(c.at);
    // This extra frame uses up the press, so the one checked below sees a finger that is merely
    // still down.
    if (c.finger == FingerCase::Hold) Frame();
    if (c.finger == FingerCase::Release) {
        Frame();
        in.Release(c.at);
    }
    // The frame under test. For Release it is the one in which the finger goes up, and there the
    // finger still counts as being on the interface, so game code that acts on a release can tell
    // it was not meant for the play field.
    Frame();
    EXPECT_EQ(Input::IsPointerOverGameObject(0), c.overInterface);
}

INSTANTIATE_TEST_SUITE_P(
    Interface, InterfaceFinger,
    ::testing::Values(FingerCase{"RestingOverAPanel", FingerCase::Rest, {270, 40}, false},
                      FingerCase{"PressedOnAPanel", FingerCase::Press, {270, 40}, true},
                      FingerCase{"HeldOnAPanel", FingerCase::Hold, {270, 40}, true},
                      FingerCase{"ReleasedOnAPanel", FingerCase::Release, {270, 40}, true},
                      FingerCase{"PressedOnTheField", FingerCase::Press, {270, 700}, false},
                      FingerCase{"SpaceWithTheMouseOnAPanel", FingerCase::FieldPress, {270, 40}, false},
                      FingerCase{"SpaceOverTheMiddleCard", FingerCase::FieldPress, {270, 480}, false}),
    CaseName());

TEST_F(InterfaceFixture, InterfaceFingerOnAnInactiveCanvasIsOnTheGame) {
    Panel("TopBar", {0, 0}, {540, 80});
    // The panel itself stays active; it is the inactive canvas above it that must keep the tap
    // from landing.
    canvas.SetActive(false);
    world.input().Press({270, 40});
    Frame();
    EXPECT_FALSE(Input::IsPointerOverGameObject(0)) << "an inactive canvas takes no taps";
}

TEST_F(InterfaceFixture, InterfaceButtonIsNeverClickedBySpace) {
    // The pointer rests on the button throughout. First a field press followed by a release there
    // must not add up to a click, then an ordinary press and release must, which proves the button
    // was in working order all along.
    ClickProbe& probe = world.CreateObject("Probe").AddComponent<ClickProbe>();
    Panel("Music", {170, 380}, {200, 200})
        .AddComponent<Button>()
        .onClick.push_back(Button::Bind(probe, "Count"));
    world.input().Move({270, 480});
    world.input().PressOnField();
    Frame();
    // Released exactly over the button: without a press that began on it, this must count for
    // nothing.
    world.input().Release({270, 480});
    Frame();
    EXPECT_EQ(probe.calls, 0);
    world.input().Press({270, 480});
    Frame();
    world.input().Release({270, 480});
    Frame();
    EXPECT_EQ(probe.calls, 1) << "the mouse still clicks it";
}

// ---- Keys, and the finger kept for the interface --------------------------------------------------

/// Notes what game code sees of the finger and the keys, and can take Esc.
class GameSide : public Component {
  public:
    // When set, Update uses up the Back key it sees, which is how game code stops Esc from
    // quitting.
    bool takesBack = false;
    int presses = 0, releases = 0, pauses = 0, focus = 0;
    // Runs once a frame and adds each yes or no as 1 or 0, so every counter holds the number of
    // frames in which that event was visible, not the number of events sent.
    void Update() override {
        presses += Input::GetMouseButtonDown(0);
        releases += Input::GetMouseButtonUp(0);
        pauses += Input::GetKeyDown(Key::Pause);
        focus += Input::LostFocus();
        if (takesBack && Input::GetKeyDown(Key::Back)) Input::UseKey(Key::Back);
    }
};
MUMBO_COMPONENT(GameSide);

TEST_F(InterfaceFixture, KeysLastOneFrameAndOnlyAnEscNobodyTakesQuits) {
    GameSide& game = world.CreateObject("Game").AddComponent<GameSide>();
    world.input().PressKey(Key::Pause);
    world.input().LoseFocus();
    Frame();
    // A second frame without new input. If a key or the loss of focus lasted longer than one
    // frame, the counts below would be 2.
    Frame();
    EXPECT_EQ(game.pauses, 1);
    EXPECT_EQ(game.focus, 1);
    EXPECT_FALSE(world.input().quitRequested) << "P is no way out";

    game.takesBack = true;
    // The same key is sent twice, first with the game taking it and then without. The quit request
    // must be still unset after the first, as nothing here clears it before the second.
    world.input().PressKey(Key::Back);
    Frame();
    EXPECT_FALSE(world.input().quitRequested) << "the game took Esc";
    game.takesBack = false;
    world.input().PressKey(Key::Back);
    Frame();
    EXPECT_TRUE(world.input().quitRequested);
}

// A pause button clicks as the finger goes down; what it does (here: keep the finger for the interface)
// is in place before any update sees the press, and the interface goes on taking taps.
TEST_F(InterfaceFixture, AClickOnPressKeepsThePressAwayFromTheGame) {
    GameSide& game = world.CreateObject("Game").AddComponent<GameSide>();
    ClickProbe& probe = world.CreateObject("Probe").AddComponent<ClickProbe>();
    Button& pause = Panel("Pause", {0, 0}, {100, 100}).AddComponent<Button>();
    pause.clickOnPress = true;
    // Acts during the press itself. With clickOnPress the listener sets interfaceOnly before
    // GameSide::Update runs in that frame, so the game's press counter stays at 0 even for the tap
    // that caused it.
    pause.AddListener([&] { world.input().interfaceOnly = true; });
    Panel("Resume", {200, 400}, {140, 80})
        .AddComponent<Button>()
        .onClick.push_back(Button::Bind(probe, "Count"));
    Frame();

    world.input().Press({50, 50});
    Frame();
    EXPECT_TRUE(world.input().interfaceOnly) << "clicked on the press";
    world.input().Release({50, 50});
    Frame();
    // Inside Resume, which covers (200, 400) to (340, 480). This is an ordinary button, clicked by
    // the release, so it shows that both halves of a tap still reach the interface while the game
    // sees neither.
    world.input().Press({270, 440});
    Frame();
    world.input().Release({270, 440});
    Frame();
    EXPECT_EQ(probe.calls, 1) << "the interface still takes taps";
    EXPECT_EQ(game.presses, 0);
    EXPECT_EQ(game.releases, 0);

    // The control: with the flag cleared by hand and a press on empty canvas, the game's counter
    // moves. Otherwise the zeros above could come from a counter that never counts.
    world.input().interfaceOnly = false;
    world.input().Press({270, 700});
    Frame();
    EXPECT_EQ(game.presses, 1);
}

// ---- Fill amount --------------------------------------------------------------------------------

class InterfaceFillAmount : public ::testing::TestWithParam<std::pair<float, float>> {};

TEST_P(InterfaceFillAmount, IsHeldWithinZeroAndOneFromCodeAndFromTheScene) {
    // The pair is the amount given and the amount the image should report afterwards.
    const auto [given, held] = GetParam();
    World world;
    SceneObject& o = world.CreateObject("Ring");
    Image& fromCode = o.AddComponent<Image>();
    fromCode.SetFillAmount(given);
    EXPECT_FLOAT_EQ(fromCode.fillAmount(), held);

    // A second Image, so that the value set from code above cannot pass for the one read from the
    // fields.
    Image& fromScene = o.AddComponent<Image>();
    FieldContext ctx{"test.scene", "Ring", nullptr, nullptr, {}};
    nlohmann::json fields = {{"fillAmount", given}};
    if (std::isnan(given)) fields = {{"fillAmount", -0.0}};  // JSON has no NaN; the code path covers it
    JsonFieldReader reader(fields, ctx);
    // Fields is handed a reader here; the same method writes the fields out when it is handed a
    // writer, as the binding test does.
    fromScene.Fields(reader);
    EXPECT_FLOAT_EQ(fromScene.fillAmount(), std::isnan(given) ? 0.0f : held);
}

// NaN needs a case of its own because it compares false with everything: a plain std::clamp would
// hand it back unchanged. It has to come out as 0, like an amount below the range.
INSTANTIATE_TEST_SUITE_P(Interface, InterfaceFillAmount,
                         ::testing::Values(std::pair{-0.5f, 0.0f}, std::pair{0.0f, 0.0f},
                                           std::pair{0.3f, 0.3f}, std::pair{1.7f, 1.0f},
                                           std::pair{std::numeric_limits<float>::quiet_NaN(), 0.0f}),
                         [](const auto& info) { return "Given" + TestName(info.param.first); });

// ---- Buttons ------------------------------------------------------------------------------------

struct ClickCase {
    const char* name;
    bool interactable;
    // The cover spans the whole canvas and is made after the button, so it takes the press
    // although it is half transparent.
    bool covered;  // a later panel lies over the button
    // The button covers (100, 100) to (300, 180). Press and release need not be at the same point:
    // (150, 120) and (250, 170) both lie on it and make one click, while (150, 400) is below it.
    Vector2 pressAt, releaseAt;
    int expectedCalls;
};

class InterfaceButton : public InterfaceFixture, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(InterfaceButton, ClickNeedsPressAndReleaseOnTheSameInteractableButton) {
    const ClickCase& c = GetParam();
    ClickProbe& probe = world.CreateObject("Probe").AddComponent<ClickProbe>();
    SceneObject& o = Panel("Restart", {100, 100}, {200, 80});
    Button& button = o.AddComponent<Button>();
    button.interactable = c.interactable;
    // The argument is fixed when binding and handed over on each click, so the total must be 5
    // times the number of calls. A call that lost its argument would show up there.
    button.onClick.push_back(Button::Bind(probe, "Add", 5));
    if (c.covered) Panel("Popup", {0, 0}, {540, 960}, {0, 0, 0, 0.5f});

    // Press and release fall in separate frames here; both within one frame is tested on its own
    // below.
    world.input().Press(c.pressAt);
    Frame();
    world.input().Release(c.releaseAt);
    Frame();
    EXPECT_EQ(probe.calls, c.expectedCalls);
    EXPECT_EQ(probe.total, 5 * c.expectedCalls) << "the bound argument reaches the method";
}

INSTANTIATE_TEST_SUITE_P(
    Interface, InterfaceButton,
    ::testing::Values(ClickCase{"PressAndReleaseOnIt", true, false, {150, 120}, {250, 170}, 1},
                      ClickCase{"NotInteractable", false, false, {150, 120}, {150, 120}, 0},
                      ClickCase{"ReleasedOutside", true, false, {150, 120}, {150, 400}, 0},
                      ClickCase{"PressedOutsideReleasedOnIt", true, false, {150, 400}, {150, 120}, 0},
                      ClickCase{"CoveredByAPopup", true, true, {150, 120}, {150, 120}, 0}),
    CaseName());

TEST_F(InterfaceFixture, InterfaceButtonPressAndReleaseInOneFrameClicks) {
    ClickProbe& probe = world.CreateObject("Probe").AddComponent<ClickProbe>();
    Panel("Ok", {0, 0}, {100, 100}).AddComponent<Button>().onClick.push_back(Button::Bind(probe, "Count"));
    world.input().Press({50, 50});
    // Sent before any frame has seen the press. The input must keep both events, and not just the
    // final "finger is up", or a quick tap on a slow frame would be lost.
    world.input().Release({50, 50});
    Frame();
    EXPECT_EQ(probe.calls, 1);
}

TEST_F(InterfaceFixture, InterfaceButtonTurnedOffWhileHeldDoesNotClick) {
    ClickProbe& probe = world.CreateObject("Probe").AddComponent<ClickProbe>();
    Button& b = Panel("Buy", {0, 0}, {100, 100}).AddComponent<Button>();
    b.onClick.push_back(Button::Bind(probe, "Count"));
    world.input().Press({50, 50});
    Frame();
    EXPECT_TRUE(b.pressed());
    // Changed between press and release: whether the button may click is decided again when the
    // finger goes up, not just when it went down.
    b.interactable = false;  // the cash dropped below the price meanwhile
    world.input().Release({50, 50});
    Frame();
    EXPECT_EQ(probe.calls, 0);
    // The hold must end even though no click came of it, or the button would go on looking
    // pressed.
    EXPECT_FALSE(b.pressed());
}

// ---- The shared click ---------------------------------------------------------------------------

struct SharedClickCase {
    const char* name;
    // Silences the sound alone: the bound method is still called, as the expected call count
    // depends on interactable and not on this.
    bool silent;
    bool interactable;
    // Moves the click from the release to the press, and the sound with it.
    bool clickOnPress;
    bool fromCode;  // as a key press or a focus does: Click() with no finger
    bool heard;
};

class InterfaceSharedClick : public InterfaceFixture, public ::testing::WithParamInterface<SharedClickCase> {
  protected:
    // The shared source is static and outlasts the fixture, while the AudioSource it points to
    // belongs to this world. A derived destructor runs before the base's members are destroyed, so
    // the pointer is dropped while the source still exists and the next test starts without one.
    ~InterfaceSharedClick() override { Button::sharedClick = nullptr; }
};

TEST_P(InterfaceSharedClick, EveryClickPlaysTheOneClickHoweverItCame) {
    const SharedClickCase& c = GetParam();
    SceneObject& hub = world.CreateObject("Hub");
    AudioSource& click = hub.AddComponent<AudioSource>();
    // A tenth of a second is long enough for the checks below. A press button starts it in the
    // first frame, and two frames of 1/60 s take about 0.033 s, so it is still playing at the last
    // check.
    click.clip = AudioClip::FromRecipe(
        "interface-test-click", {{"length", 0.1}, {"voices", {{{"frequency", 880}, {"duration", 0.1}}}}});
    Button::sharedClick = &click;
    ClickProbe& probe = world.CreateObject("Probe").AddComponent<ClickProbe>();
    Button& button = Panel("Play", {0, 0}, {100, 100}).AddComponent<Button>();
    button.silent = c.silent;
    button.interactable = c.interactable;
    button.clickOnPress = c.clickOnPress;
    button.onClick.push_back(Button::Bind(probe, "Count"));
    Frame();

    if (c.fromCode) {
        // No frame follows: a click from code has to start the sound and call the binding before
        // it returns.
        button.Click();
    } else {
        world.input().Press({50, 50});
        Frame();
        // After the press alone an ordinary button must still be quiet, as it may yet be released
        // elsewhere.
        EXPECT_EQ(click.isPlaying(), c.heard && c.clickOnPress) << "a press button clicks as it goes down";
        world.input().Release({50, 50});
        Frame();
    }
    EXPECT_EQ(click.isPlaying(), c.heard);
    // Separates the sound from the action: the silent button is not heard but still calls its
    // method once, and the one that is not interactable does neither.
    EXPECT_EQ(probe.calls, c.interactable ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Interface, InterfaceSharedClick,
    ::testing::Values(SharedClickCase{"Tapped", false, true, false, false, true},
                      SharedClickCase{"ClickedOnThePress", false, true, true, false, true},
                      SharedClickCase{"ClickedFromCode", false, true, false, true, true},
                      SharedClickCase{"Silent", true, true, false, false, false},
                      SharedClickCase{"NotInteractable", false, false, false, false, false}),
    CaseName());

TEST_F(InterfaceFixture, InterfaceSharedClickGoneWithItsSceneLeavesButtonsQuiet) {
    SceneObject& hub = world.CreateObject("Hub");
    Button::sharedClick = &hub.AddComponent<AudioSource>();
    // Takes the source away while Button::sharedClick is still set, as happens when the scene
    // holding it goes. The click below must get past this and still run its bindings.
    DestroyImmediate(hub);
    ClickProbe& probe = world.CreateObject("Probe").AddComponent<ClickProbe>();
    Button& button = Panel("Play", {0, 0}, {100, 100}).AddComponent<Button>();
    button.onClick.push_back(Button::Bind(probe, "Count"));
    button.Click();
    EXPECT_EQ(probe.calls, 1);
    // Reset by hand, because this test uses the plain fixture, whose destructor leaves the static
    // alone.
    Button::sharedClick = nullptr;
}

// ---- Bindings in scene files --------------------------------------------------------------------

// A menu scene read by the scene loader: a receiver, and a canvas with one 200 x 100 button in its top
// left corner bound as given.
class BindingScene {
  public:
    BindingScene() { Systems::InstallAll(world, SystemOptions{}); }

    // Parses a fixed scene, puts the given bindings into it, then takes it through parsing,
    // checking and building in that order. A bad binding surfaces as an AssetError out of this
    // call, before a caller can use probe() or button().
    void Load(const nlohmann::json& onClick) {
        nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
            {"name": "Probe", "components": [{"type": "ClickProbe"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Button", "components": [
                    {"type": "RectTransform",
                     "fields": {"AnchorMin": [0, 0], "AnchorMax": [0, 0], "Pivot": [0, 0], "Size": [200, 100]}},
                    {"type": "Image", "fields": {"color": "#ffb347"}},
                    {"type": "Button", "fields": {}}]}]}]})");
        // Addressed by position: second object (Canvas), its first child (Button), that one's
        // third component (Button). Reordering the scene text above means changing these indexes
        // too.
        scene["objects"][1]["children"][0]["components"][2]["fields"]["onClick"] = onClick;
        // The name given here is what error messages start with; the bad binding tests look for
        // "menu.json: Canvas/Button".
        const auto blueprint = ParseScene(scene, "menu.json");
        CheckBlueprint(*blueprint);
        BuildBlueprint(world, *blueprint);
    }
    // Looked up by path on each call and dereferenced unchecked, so it needs a Load that
    // succeeded. The same goes for button().
    ClickProbe& probe() { return *world.FindByPath("Probe")->GetComponent<ClickProbe>(); }
    Button& button() { return *world.FindByPath("Canvas/Button")->GetComponent<Button>(); }
    // Press and release in a frame each, the way an ordinary tap arrives.
    void Tap(Vector2 at) {
        world.input().Press(at);
        world.RunFrame(1.0 / 60);
        world.input().Release(at);
        world.RunFrame(1.0 / 60);
    }

    World world;
};

TEST(InterfaceBinding, TapOnASceneButtonCallsItsMethodsWithTheirArguments) {
    BindingScene s;
    // Two bindings on one button, the first with an argument and the second without. Both run on
    // the one tap: calls reaches 2, while total is 3 because Count adds nothing to it.
    s.Load({{{"target", "Probe"}, {"component", "ClickProbe"}, {"method", "Add"}, {"argument", 3}},
            {{"target", "Probe"}, {"component", "ClickProbe"}, {"method", "Count"}}});
    s.Tap({100, 50});
    EXPECT_EQ(s.probe().calls, 2);
    EXPECT_EQ(s.probe().total, 3);

    // Writes the button's fields back out. The bindings were resolved to an object and a method
    // when the scene was built, and must still give their target and argument in the form the
    // scene file uses.
    JsonFieldWriter dump;
    s.button().Fields(dump);
    EXPECT_EQ(dump.out["onClick"][0]["argument"], 3);
    EXPECT_EQ(dump.out["onClick"][1]["target"], "Probe");
}

TEST(InterfaceBinding, AButtonPlaysItsAnimatorStateWhenItBecomesPressableAndWhenItStops) {
    World world;
    Systems::InstallAll(world, SystemOptions{});
    // The amounts make the probe's total a record of which states played: Locked adds 100 and
    // Buyable adds 1, so 201 means Locked twice and Buyable once. The steps' target "Probe" is the
    // child of Buy, so the path is taken from the animator's own object.
    const auto blueprint = ParseScene(nlohmann::json::parse(R"({"objects": [
        {"name": "Buy", "components": [
            {"type": "Button", "fields": {"interactable": false, "normalState": "Buyable", "disabledState": "Locked"}},
            {"type": "Animator", "fields": {"default": "Idle", "states": [
                {"name": "Idle"},
                {"name": "Buyable", "steps": [{"do": "call", "target": "Probe", "component": "ClickProbe",
                                               "method": "Add", "argument": 1}]},
                {"name": "Locked", "steps": [{"do": "call", "target": "Probe", "component": "ClickProbe",
                                              "method": "Add", "argument": 100}]}]}}],
         "children": [{"name": "Probe", "components": [{"type": "ClickProbe"}]}]}]})"),
                                      "shop.json");
    BuildBlueprint(world, *blueprint);
    const ClickProbe& probe = *world.FindByPath("Buy/Probe")->GetComponent<ClickProbe>();
    Button& buy = *world.FindByPath("Buy")->GetComponent<Button>();
    const Animator& anim = *world.FindByPath("Buy")->GetComponent<Animator>();
    struct Step {
        bool interactable;
        const char* state;
        int total;
    };
    // The first step leaves the button as the scene made it, not interactable, and still expects
    // Locked: the state is played at the start too, in place of the default "Idle". The third
    // repeats the second, so nothing may be added and the total stays at 101.
    for (const Step s : {Step{false, "Locked", 100}, Step{true, "Buyable", 101}, Step{true, "Buyable", 101},
                         Step{false, "Locked", 201}}) {
        buy.interactable = s.interactable;
        // Two frames to each step, so that a state played again every frame would add its amount
        // twice and show in the total.
        world.RunFrame(1.0 / 60);
        world.RunFrame(1.0 / 60);
        EXPECT_EQ(anim.CurrentState(), s.state);
        EXPECT_EQ(probe.total, s.total) << "once a change, not every frame";
    }
}

struct BadBinding {
    const char* name;
    nlohmann::json binding;
    // Looked for as part of the error text, so the wording around it may change freely.
    const char* message;
};

class InterfaceBadBinding : public ::testing::TestWithParam<BadBinding> {};

TEST_P(InterfaceBadBinding, StopsTheLoadNamingTheField) {
    BindingScene s;
    try {
        // Wraps the one binding in a list, the form onClick has in a scene.
        s.Load(nlohmann::json::array({GetParam().binding}));
        // Reached when the load raises nothing. FAIL records the failure and returns without
        // throwing, so the handler below is not involved.
        FAIL() << "loaded";
    } catch (const AssetError& e) {
        const std::string what = e.what();
        // The message has to lead to the mistake from the text alone: file and object path, then
        // the field, then what is wrong with it.
        EXPECT_NE(what.find("menu.json: Canvas/Button"), std::string::npos) << what;
        EXPECT_NE(what.find("onClick"), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
    }
}

// Each case spoils one part of a binding that would otherwise load. "Canvas" does exist but
// carries no ClickProbe, which must be told apart from a path that leads nowhere. The misspelt key
// must be reported by its own name and not passed over.
INSTANTIATE_TEST_SUITE_P(
    Interface, InterfaceBadBinding,
    ::testing::Values(
        BadBinding{"UnknownMethod",
                   {{"target", "Probe"}, {"component", "ClickProbe"}, {"method", "ShowRestart"}},
                   "no bound method \"ShowRestart\""},
        BadBinding{"UnknownComponent",
                   {{"target", "Probe"}, {"component", "GuiHandlr"}, {"method", "Count"}},
                   "no component type \"GuiHandlr\""},
        BadBinding{"MissingTarget",
                   {{"target", "Nowhere"}, {"component", "ClickProbe"}, {"method", "Count"}},
                   "no object at path \"Nowhere\""},
        BadBinding{"TargetWithoutTheComponent",
                   {{"target", "Canvas"}, {"component", "ClickProbe"}, {"method", "Count"}},
                   "has no ClickProbe component"},
        BadBinding{"MisspeltKey",
                   {{"target", "Probe"}, {"component", "ClickProbe"}, {"methd", "Count"}},
                   "no key \"methd\""}),
    CaseName());

TEST(InterfaceBinding, ArgumentThatDoesNotSuitTheMethodIsReportedAtTheClick) {
    BindingScene s;
    // Add takes a whole number, but the scene gives text. Names and target are all valid, so the
    // load goes through and the mismatch comes to light when the method is to be called.
    s.Load({{{"target", "Probe"}, {"component", "ClickProbe"}, {"method", "Add"}, {"argument", "five"}},
            {{"target", "Probe"}, {"component", "ClickProbe"}, {"method", "Count"}}});
    ::testing::internal::CaptureStderr();
    s.Tap({100, 50});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ClickProbe.Add"), std::string::npos) << err;
    // The single call is Count's; Add was never entered, since it would have raised the counter as
    // well.
    EXPECT_EQ(s.probe().calls, 1) << "the other binding still runs";
}

// ---- What gets drawn ----------------------------------------------------------------------------

// A software renderer on a 540 x 960 surface: one target pixel per reference pixel.
class Target {
  public:
    Target() {
        // The renderer draws into this surface in ordinary memory, so no window is needed and the
        // pixels can be read directly.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        context = RenderContext::For(renderer_, 540, 960, &sprites_);
        // Opaque black is the background against which Inked tells whether something was drawn.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    ~Target() {
        // The order matters: the cache lets go of what it holds for this renderer while the
        // renderer still exists, and the surface goes last because the renderer draws into it.
        sprites_.Release(renderer_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    // Takes target pixels and does not check them: x must lie in 0..539 and y in 0..959.
    SDL_Color At(int x, int y) {
        // SDL may hold drawing commands back in a batch; without the flush the surface could still
        // show the picture from before them.
        SDL_RenderFlush(renderer_);
        // Rows are pitch bytes apart, which may be more than 4 bytes times the width.
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        Uint32 pixel = 0;
        std::memcpy(&pixel, row + x * 4, 4);
        SDL_Color c;
        SDL_GetRGBA(pixel, surface_->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    bool Inked(int x, int y) {
        const SDL_Color c = At(x, y);
        // The sum of three channels, each up to 255, so faint edge pixels do not count: (20, 20,
        // 20) adds up to exactly 60 and is still background.
        return c.r + c.g + c.b > 60;
    }
    /// Leftmost and rightmost inked columns within a band of rows, or (-1, -1).
    std::pair<int, int> InkColumns(int top, int bottom) {
        // Both stay -1 until the first inked pixel and are set together, so testing one of them is
        // enough to know whether the band is empty.
        int lo = -1, hi = -1;
        // The bottom row is not included: InkColumns(0, 100) and InkColumns(100, 160) share no
        // row.
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 540; ++x)
                if (Inked(x, y)) {
                    if (lo < 0 || x < lo) lo = x;
                    hi = std::max(hi, x);
                }
        return {lo, hi};
    }
    RenderContext context;

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SpriteCache sprites_;
};

struct FillCase {
    const char* name;
    FillMethod method;
    bool clockwise;
    float fill;
    // (0, 0) is the image's top left corner and (1, 1) its bottom right.
    Vector2 probe;  // fraction of the image
    bool inked;
};

class InterfaceFillDrawing : public InterfaceFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(InterfaceFillDrawing, DrawsOnlyWhatTheFillCovers) {
    const FillCase& c = GetParam();
    Image& image = *Panel("Ring", {100, 100}, {200, 200}).GetComponent<Image>();
    image.fillMethod = c.method;
    image.fillClockwise = c.clockwise;
    image.SetFillAmount(c.fill);
    // A new black surface for each case, so that ink can come from this drawing alone.
    Target target;
    Canvas::DrawAll(world, target.context);
    // The image starts at (100, 100) and is 200 on a side, so the fraction {0.5, 0.9} is looked up
    // at pixel (200, 280).
    const int x = static_cast<int>(100 + c.probe.x * 200), y = static_cast<int>(100 + c.probe.y * 200);
    EXPECT_EQ(target.Inked(x, y), c.inked) << "at (" << x << ", " << y << ")";
}

// The radial fill starts at twelve o'clock, and 0.6 of a turn is 216 degrees. Clockwise that
// passes three (90) and six (180) but not nine (270); anticlockwise, nine comes at 90 and three at
// 270, so the two swap. The horizontal fill of 0.3 covers the probe at 0.2 and not the one at 0.5.
INSTANTIATE_TEST_SUITE_P(
    Interface, InterfaceFillDrawing,
    ::testing::Values(
        FillCase{"RadialClockwisePassesThree", FillMethod::Radial360, true, 0.6f, {0.9f, 0.5f}, true},
        FillCase{"RadialClockwiseReachesSix", FillMethod::Radial360, true, 0.6f, {0.5f, 0.9f}, true},
        FillCase{"RadialClockwiseStopsBeforeNine", FillMethod::Radial360, true, 0.6f, {0.1f, 0.5f}, false},
        FillCase{"RadialAnticlockwiseGoesLeft", FillMethod::Radial360, false, 0.6f, {0.1f, 0.5f}, true},
        FillCase{"RadialAnticlockwiseLeavesRight", FillMethod::Radial360, false, 0.6f, {0.9f, 0.5f}, false},
        FillCase{"RadialFullCoversTheLastCorner", FillMethod::Radial360, true, 1.0f, {0.05f, 0.05f}, true},
        FillCase{"RadialEmptyDrawsNothing", FillMethod::Radial360, true, 0.0f, {0.5f, 0.1f}, false},
        FillCase{"HorizontalFromTheLeft", FillMethod::Horizontal, true, 0.3f, {0.2f, 0.5f}, true},
        FillCase{"HorizontalStopsAtTheFill", FillMethod::Horizontal, true, 0.3f, {0.5f, 0.5f}, false},
        FillCase{"NoFillMethodIgnoresTheAmount", FillMethod::None, true, 0.3f, {0.9f, 0.5f}, true}),
    CaseName());

TEST_F(InterfaceFixture, InterfaceDrawingDimsADisabledButton) {
    Panel("Normal", {0, 0}, {100, 100}).AddComponent<Button>();
    Panel("Dimmed", {200, 0}, {100, 100}).AddComponent<Button>().interactable = false;
    Target target;
    Canvas::DrawAll(world, target.context);
    const SDL_Color normal = target.At(50, 50), dimmed = target.At(250, 50);
    // Both panels are white, so the difference is the dimming alone. The bounds leave the exact
    // shade open and insist just on clearly darker than white and clearly lighter than the black
    // behind.
    EXPECT_EQ(normal.r, 255);
    EXPECT_LT(dimmed.r, 200);
    EXPECT_GT(dimmed.r, 40) << "dimmed, not gone";
}

TEST_F(InterfaceFixture, InterfaceDrawingLeavesNoSeamInAStretchedPanelAtAnyFractionalPlace) {
    // A popup growing in passes through every fractional size: its nine pieces must still meet.
    SceneObject& card = Panel("Card", {0, 0}, {100, 100});
    // A plain white square with no rounding: every pixel inside the card should be inked, so a
    // dark one can only be a gap between pieces. The border is what divides the sprite into nine.
    card.GetComponent<Image>()->sprite = Sprite::FromRecipe(
        "test_card", nlohmann::json::parse(R"({"size": [1, 1], "pixelsPerUnit": 40, "border": 0.25,
            "layers": [{"type": "roundedBox", "center": [0, 0], "size": [1, 1], "cornerRadius": 0, "color": "#ffffff"}]})"));
    for (const float grow : {1.0f, 1.13f, 1.37f, 1.5f, 1.71f, 2.29f}) {
        SCOPED_TRACE(grow);
        // Position and size both grow, so all four edges land between pixels. At 1.37 the card
        // starts at x = 14.111 and is 139.329 wide.
        card.GetComponent<RectTransform>()->Pin({0, 0}, {10.3f * grow, 20.6f * grow},
                                                Vector2{101.7f, 77.3f} * grow);
        // Must be new for each size: on a used surface, ink from the last size would hide a gap in
        // this one.
        Target target;
        Canvas::DrawAll(world, target.context);
        const Rect box = Canvas::LayoutOf(card)->Bounds();
        // A line across the middle and one down it cross every join between the outer and the
        // middle pieces in both directions.
        const int midY = static_cast<int>(box.center().y), midX = static_cast<int>(box.center().x);
        // Leaves out the outermost pixels, which the card may cover only in part. For x = 14.111
        // and a right edge at 153.44 the columns checked are 16 to 151.
        for (int x = static_cast<int>(std::ceil(box.x)) + 1; x < static_cast<int>(box.x + box.width) - 1; ++x)
            ASSERT_TRUE(target.Inked(x, midY)) << "a gap in column " << x;
        for (int y = static_cast<int>(std::ceil(box.y)) + 1; y < static_cast<int>(box.y + box.height) - 1;
             ++y)
            ASSERT_TRUE(target.Inked(midX, y)) << "a gap in row " << y;
    }
}

// ---- Text ---------------------------------------------------------------------------------------

std::string AlignName(const ::testing::TestParamInfo<HorizontalAlign>& info) {
    // Becomes the last part of the test's name, where googletest accepts letters, digits and
    // underscores.
    return info.param == HorizontalAlign::Left    ? "Left"
           : info.param == HorizontalAlign::Right ? "Right"
                                                  : "Center";
}

class InterfaceText : public InterfaceFixture, public ::testing::WithParamInterface<HorizontalAlign> {
  protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the tests need no check of their
        // own.
        if (!Font::Available()) GTEST_SKIP() << "no font installed: text cannot be rendered here";
    }
};

TEST_P(InterfaceText, RendersHeadlessAlignedInItsBox) {
    // The box spans x from 100 to 440 and y from 100 to 160; the expected ink positions below
    // follow from these edges.
    SceneObject& o = Element("Label", canvas.transform, {0, 0}, {100, 100}, {340, 60});
    Text& label = o.AddComponent<Text>();
    label.text = "Wheel Up 1250";
    label.fontSize = 30;
    label.align = GetParam();
    Target target;
    Canvas::DrawAll(world, target.context);

    const auto [left, right] = target.InkColumns(100, 160);
    ASSERT_GE(left, 0) << "the label drew nothing";
    // Rules out a stray mark or a single glyph, which could otherwise satisfy the alignment
    // checks.
    EXPECT_GT(right - left, 120) << "a whole line of glyphs";
    EXPECT_EQ(target.InkColumns(0, 100).first, -1) << "nothing above the box";
    switch (GetParam()) {
        case HorizontalAlign::Left:
            // A few pixels of slack, because glyphs carry some empty space at their sides and need
            // not touch the edge of the box.
            EXPECT_NEAR(left, 100, 6);
            break;
        case HorizontalAlign::Right:
            EXPECT_NEAR(right, 440, 6);
            break;
        case HorizontalAlign::Center:
            // The middle of the ink is compared with the middle of the box, 100 + 340 / 2 = 270.
            EXPECT_NEAR((left + right) / 2.0, 270, 6);
            break;
    }
}

TEST_F(InterfaceFixture, InterfaceTextTooWideForItsBoxShrinksToFitWhenAskedTo) {
    // A points total past ten million in a box made for a few digits.
    struct Case {
        bool shrink;
        const char* text;
        bool fits;
    };
    // The first case has to spill out of its box, or the second would prove nothing about
    // shrinking. The third is short enough to fit as it is and must not be made smaller.
    for (const Case c :
         {Case{false, "1.234568e+07", false}, Case{true, "1.234568e+07", true}, Case{true, "12", true}}) {
        SCOPED_TRACE(testing::Message() << c.text << (c.shrink ? ", shrinking" : ""));
        SceneObject& o = Element("Points", canvas.transform, {0, 0}, {170, 100}, {200, 90});
        Text& label = o.AddComponent<Text>();
        label.text = c.text;
        label.fontSize = 80;
        label.outline = 4;
        label.outlineColor = {0.3f, 0.2f, 0.4f, 1};
        label.shrinkToFit = c.shrink;
        Target target;
        Canvas::DrawAll(world, target.context);
        const auto [left, right] = target.InkColumns(100, 190);
        ASSERT_GE(left, 0);
        // The box runs from 170 to 370, with 2 pixels allowed on either side. Comparing with
        // c.fits makes overflow a requirement in the first case, not merely something tolerated.
        EXPECT_EQ(left >= 168 && right <= 372, c.fits) << left << ".." << right;
        if (c.fits) {
            // Guards against shrinking too far: the long number must still fill more than 180 of
            // the 200 pixels, and "12" must be over 40 wide.
            EXPECT_GT(right - left, std::string(c.text).size() > 2 ? 180 : 40) << "no smaller than needed";
        }
        // Removes this label before the next case, which would otherwise be drawn together with it
        // in the same box.
        world.DestroyImmediate(o);
    }
}

INSTANTIATE_TEST_SUITE_P(Interface, InterfaceText,
                         ::testing::Values(HorizontalAlign::Left, HorizontalAlign::Center,
                                           HorizontalAlign::Right),
                         AlignName);

TEST(InterfaceFont, SameLabelIsRenderedOnce) {
    if (!Font::Available()) GTEST_SKIP() << "no font installed: text cannot be rendered here";
    TextStyle style;
    style.pixelSize = 27;
    ASSERT_NE(Font::Render("Completed: 37%", style), nullptr);
    // The count runs on across tests, so only the difference from here on means anything.
    const long long before = Font::renderedCount();
    style.color = {1, 0, 0, 1};  // without an outline the colour is applied when drawing
    ASSERT_NE(Font::Render("Completed: 37%", style), nullptr);
    EXPECT_EQ(Font::renderedCount(), before);
    // An outline makes it a different picture, unlike the change of colour before, so exactly one
    // more rendering is expected.
    style.outlinePixels = 2;
    ASSERT_NE(Font::Render("Completed: 37%", style), nullptr);
    EXPECT_EQ(Font::renderedCount(), before + 1);
}

// The pixels of a rendered text, row by row, with its size in front.
std::vector<uint32_t> PixelsOf(const std::string& text, const TextStyle& style) {
    // The surface is only read here and not freed. Its pixels are copied out, so that a result can
    // still be compared after the fonts have been closed with Font::UseFiles.
    SDL_Surface* s = Font::Render(text, style);
    if (!s) return {};
    // With the size in front, two pictures holding the same pixels in a different shape, such as 2
    // x 3 and 3 x 2, do not compare equal.
    std::vector<uint32_t> px{static_cast<uint32_t>(s->w), static_cast<uint32_t>(s->h)};
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        // Copies just the visible width of each row; the padding that pitch may add after it has
        // no defined content and would spoil the comparison.
        px.insert(px.end(), row, row + s->w);
    }
    return px;
}

TEST(InterfaceFont, SizesTakenInTurnsDrawAsEachSizeAlone) {
    if (!Font::Available()) GTEST_SKIP() << "no font installed: text cannot be rendered here";
    // Sizes, weights and outlines mixed the way a screen mixes them; the texts differ so each is rendered.
    struct Look {
        int pixelSize;
        bool bold;
        int outlinePixels, wrapWidth;
    };
    // Sizes return after others have been used between them (18, 64, 40, 18, 40, 64, 18), with
    // weight and outline changing as well. A setting left behind by one style would alter the
    // pixels of a later one.
    const Look looks[] = {{18, false, 0, 0}, {64, false, 3, 0},  {40, false, 0, 0}, {18, false, 2, 0},
                          {40, true, 0, 0},  {64, true, 3, 150}, {18, true, 0, 0}};
    std::vector<TextStyle> styles;
    for (const Look& l : looks) {
        TextStyle st;
        st.pixelSize = l.pixelSize, st.bold = l.bold, st.outlinePixels = l.outlinePixels;
        st.wrapWidth = l.wrapWidth;
        styles.push_back(st);
    }
    auto text = [](size_t i) { return "Level " + std::to_string(i) + "\nBest 1234 m"; };
    std::vector<std::vector<uint32_t>> inTurns;
    // First pass: every style in turn with the fonts left open, so each rendering follows on from
    // the state the last one left.
    for (size_t i = 0; i < styles.size(); ++i) inTurns.push_back(PixelsOf(text(i), styles[i]));
    // Counts down with an unsigned index: the test compares before it subtracts, so the loop ends
    // after 0 without wrapping round. The reverse order also gives each style a different
    // predecessor than in the first pass.
    for (size_t i = styles.size(); i-- > 0;) {
        Font::UseFiles("", "");  // closes every font: this one is opened at its own size
        const std::vector<uint32_t> alone = PixelsOf(text(i), styles[i]);
        // Two entries are the width and height alone, so more than that means there are pixels;
        // two empty results would otherwise count as equal.
        ASSERT_GT(alone.size(), 2u) << i;
        EXPECT_EQ(inTurns[i], alone) << "style " << i << ": " << styles[i].pixelSize << " px";
    }
}

// A window has the fonts opened on a thread of its own while its scene is built; asked for at once, a
// text waits for that and draws as it does with fonts opened when first asked for.
TEST(InterfaceFont, PreparedFontsDrawAsFontsOpenedOnFirstUse) {
    Font::Prepare();
    TextStyle plain, outlined;
    outlined.pixelSize = 43, outlined.bold = true, outlined.outlinePixels = 3;
    // Both looks are rendered right after Prepare and before the fonts are closed, so both come
    // from the prepared fonts.
    const std::vector<uint32_t> prepared[] = {PixelsOf("TAP TO DROP", plain),
                                              PixelsOf("TAP TO DROP", outlined)};
    // Judged by the pixels and not by asking Font::Available() beforehand, so that Render is the
    // first thing asked of the fonts after Prepare.
    if (prepared[0].empty()) GTEST_SKIP() << "no font installed: text cannot be rendered here";
    Font::UseFiles("", "");
    EXPECT_EQ(PixelsOf("TAP TO DROP", plain), prepared[0]);
    // Closed again, so that the second look also starts from freshly opened fonts and not from
    // those the first one left open.
    Font::UseFiles("", "");
    EXPECT_EQ(PixelsOf("TAP TO DROP", outlined), prepared[1]);
}

TEST(InterfaceFont, LongTextBreaksBetweenWordsToFitTheWidth) {
    if (!Font::Available()) GTEST_SKIP() << "no font installed: text cannot be rendered here";
    TextStyle style;
    style.pixelSize = 24;
    // The height of one unwrapped line at this size, used as the measure for the wrapped text
    // below.
    const Vector2 line = Font::Measure("Open a new ball", style);
    style.wrapWidth = 200;
    const Vector2 wrapped = Font::Measure("Open a new ball for the next level of the shaft", style);
    EXPECT_LE(wrapped.x, 200);
    EXPECT_GE(wrapped.y, 3 * line.y) << "several lines";
    // No wrap width is set here, so the second line can come from the newline alone.
    const Vector2 breaks = Font::Measure("LEVEL\n12", TextStyle{});
    EXPECT_NEAR(breaks.y, 2 * Font::Measure("LEVEL", TextStyle{}).y, 2) << "a newline starts a line";
    // Narrower than the word, which has no space to break at. The measured width must then exceed
    // the limit, so callers cannot take wrapWidth as a hard bound.
    style.wrapWidth = 10;
    EXPECT_GT(Font::Measure("Unbreakable", style).x, 10) << "a word longer than the width stays whole";
}

TEST_F(InterfaceFixture, InterfaceTextWithoutAFontSaysSoOnceAndDrawsNothing) {
    tests::TempFolder folder;
    // A file that exists but holds plain text. Together with the path that does not exist it
    // covers both ways a font can fail to open.
    const std::string notAFont = folder / "notes.ttf";
    tests::TempFolder::Write(notAFont, "LEVEL 3\n");
    Element("Label", canvas.transform, {.5f, .5f}, {0, 0}, {300, 60}).AddComponent<Text>().text = "LEVEL 3";
    for (const std::string& file : {std::string("/nonexistent/mumbo.ttf"), notAFont}) {
        // The same file goes in for both arguments, so that neither can fall back on a font that
        // works.
        Font::UseFiles(file, file);
        Target target;
        ::testing::internal::CaptureStderr();
        Canvas::DrawAll(world, target.context);
        // Drawn a second time on purpose: the message must not be repeated every frame. Counting
        // newlines checks this, as one message is one line.
        Canvas::DrawAll(world, target.context);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Puts the usual fonts back before the checks, so that this file is not left in force for
        // whatever runs next.
        Font::UseFiles("", "");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << file << ": " << err;
        EXPECT_NE(err.find("text will not be drawn"), std::string::npos) << file << ": " << err;
        EXPECT_NE(err.find(file), std::string::npos) << "names the file: " << err;
        // The label is 60 high and centred at 480, so rows 450 to 510 are the whole of its box.
        EXPECT_EQ(target.InkColumns(450, 510).first, -1) << file;
    }
}

// ---- A sample screen, as the player sees it ------------------------------------------------------

// The in-run bar, the rescue popup and two buttons, through the real screenshot path. The picture is kept
// when MUMBO_INTERFACE_PNG names a file, for a person to look at.
TEST_F(InterfaceFixture, InterfaceLookSampleScreen) {
    // Returns the Text so that the caller can go on to change what differs, such as alignment,
    // colour or outline.
    auto label = [&](const char* name, Transform& parent, Vector2 anchor, Vector2 pos, const char* s,
                     int size) {
        Text& t = Element(name, parent, anchor, pos, {240, 50}).AddComponent<Text>();
        t.text = s, t.fontSize = size, t.bold = true, t.color = {0.16f, 0.14f, 0.26f, 1};
        return &t;
    };
    SceneObject& bar = Panel("TopBar", {0, 0}, {540, 110}, {1, 1, 1, 0.92f});
    // Turns the panel into a strip that follows the canvas's width. The size has to change along
    // with the anchor: size is added to the anchored span, so a width left at 540 would make the
    // bar 1080 wide.
    bar.GetComponent<RectTransform>()->AnchorMax = {1, 0};
    bar.GetComponent<RectTransform>()->Size = {0, 110};
    label("Level", bar.transform, {0, 0}, {20, 10}, "LEVEL 7", 34)->align = HorizontalAlign::Left;
    label("Points", bar.transform, {1, 0}, {-20, 10}, "1250", 34)->align = HorizontalAlign::Right;
    // Anchored to the bar's bottom edge at 110 and raised by 18, so it covers y from 70 to 92 and
    // x from 40 to 500. The pixel checks at y = 81 run through its middle.
    SceneObject& track = Element("Track", bar.transform, {.5f, 1}, {0, -18}, {460, 22});
    track.AddComponent<Image>().color = {0.85f, 0.85f, 0.9f, 1};
    SceneObject& fill = world.CreateObject("Fill", &track.transform);
    Image& progress = fill.AddComponent<Image>();
    progress.color = {0.3f, 0.8f, 0.45f, 1};
    progress.fillMethod = FillMethod::Horizontal;
    // 45% of the track's 460 pixels ends at 40 + 207 = 247, between the two places sampled below.
    progress.SetFillAmount(0.45f);

    // Made after the bar and before the popup, so it darkens the first and leaves the second
    // alone.
    Panel("Backdrop", {0, 0}, {540, 960}, {0.05f, 0.04f, 0.1f, 0.45f});
    // Centred on the canvas, so it covers (60, 240) to (480, 720); the ring's place is worked out
    // from that top edge.
    SceneObject& popup = Element("Popup", canvas.transform, {.5f, .5f}, {0, 0}, {420, 480});
    popup.AddComponent<Image>().color = {1, 1, 1, 1};
    label("Title", popup.transform, {.5f, 0}, {0, 25}, "Continue?", 38);
    SceneObject& ring = Element("Ring", popup.transform, {.5f, 0}, {0, 90}, {180, 180});
    Image& ringImage = ring.AddComponent<Image>();
    ringImage.sprite = Sprite::Load("ring");
    ringImage.color = {1.0f, 0.45f, 0.35f, 1};
    ringImage.fillMethod = FillMethod::Radial360;
    ringImage.SetFillAmount(0.6f);
    Text& digit = Element("Digit", ring.transform, {.5f, .5f}, {0, 0}, {180, 180}).AddComponent<Text>();
    digit.text = "4", digit.fontSize = 90, digit.bold = true, digit.color = {0.16f, 0.14f, 0.26f, 1};
    SceneObject& watch = Element("Watch", popup.transform, {.5f, 1}, {0, -100}, {300, 70});
    watch.AddComponent<Image>().sprite = Sprite::Load("button");
    watch.AddComponent<Button>();
    Text* caption = label("Caption", watch.transform, {.5f, .5f}, {0, 0}, "Watch video", 30);
    caption->color = {1, 1, 1, 1}, caption->outline = 2, caption->outlineColor = {0.75f, 0.4f, 0.05f, 1};
    SceneObject& skip = Element("Skip", popup.transform, {.5f, 1}, {0, -22}, {300, 60});
    skip.AddComponent<Image>().sprite = Sprite::Load("button");
    // Not interactable, so that the sample shows the dimmed look beside a normal button.
    skip.AddComponent<Button>().interactable = false;
    label("Caption", skip.transform, {.5f, .5f}, {0, 0}, "No thanks", 26)->color = {1, 1, 1, 1};

    tests::TempFolder folder;
    const char* keep = std::getenv("MUMBO_INTERFACE_PNG");
    const std::string png = keep ? std::string(keep) : folder / "screen.png";
    // Asserted, because the picture read next is the file this call writes.
    ASSERT_TRUE(Renderer::Screenshot(world, png));
    const tests::Picture picture(png);
    ASSERT_TRUE(picture.loaded()) << IMG_GetError();
    auto at = [&](int x, int y) { return picture.At(x, y); };
    // The progress track, under the backdrop: filled green on the left, grey on the right.
    EXPECT_GT(at(60, 81).g, at(60, 81).r + 40);
    EXPECT_NEAR(at(450, 81).r, at(450, 81).g, 12);
    // The ring: its 60% sweep covers three o'clock, not nine.
    const int ringY =
        240 + 90;  // the popup's top and the ring's offset: the ring's top; its middle is 90 below
    // The ring's middle is (270, 420), so 80 to the right is three o'clock on its band. The ring's
    // colour is strong in red and weak in green, and the white popup strong in both, which is why
    // green decides between them.
    EXPECT_GT(at(270 + 80, ringY + 90).r, 200);
    EXPECT_LT(at(270 + 80, ringY + 90).g, 150);
    EXPECT_GT(at(270 - 80, ringY + 90).g, 200) << "nine o'clock shows the white popup";
}

}  // namespace
}  // namespace platform

// ---- Focus ----------------------------------------------------------------------------------------

namespace platform {
namespace {

TEST(FocusOrder, ReadsRowsTopToBottomEachLeftToRight) {
    // Builds an 80 x 40 button from its middle, so the coordinates below are the middles that
    // decide the order.
    auto at = [](float x, float y) { return Canvas::ShownButton{nullptr, {x - 40, y - 20, 80, 40}}; };
    std::vector<Canvas::ShownButton> buttons{at(400, 600), at(100, 606), at(270, 100), at(270, 900),
                                             at(250, 596)};
    // Numbers dressed up as pointers to tell the entries apart after sorting. They must never be
    // dereferenced, so the ordering has to work from the rectangles alone. Counting from 1 keeps
    // the first from being null.
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i].button = reinterpret_cast<Button*>(i + 1);
    std::vector<size_t> order;
    for (const auto& b : Focus::InReadingOrder(buttons)) order.push_back(reinterpret_cast<size_t>(b.button));
    // The three middles within a few pixels of each other are one row, left to right.
    EXPECT_EQ(order, (std::vector<size_t>{3, 2, 5, 1, 4}));
}

class FocusTest : public InterfaceFixture {
  protected:
    FocusTest() {
        // Top left corners and widths: two side by side, the left one the largest, and one above them.
        for (const auto& [name, x, y, w] : {std::tuple{"Left", 40.0f, 500.0f, 220.0f},
                                            {"Right", 300.0f, 500.0f, 180.0f},
                                            {"Top", 190.0f, 80.0f, 160.0f}}) {
            Button& b = Panel(name, {x, y}, {w, 60}).AddComponent<Button>();
            // The name is copied into the listener, because the loop's own variable is gone by the
            // time a click comes.
            b.AddListener([this, n = std::string(name)] { clicks.push_back(n); });
            buttons[name] = &b;
        }
        // One frame passes before the tests send their first key.
        Frame();
    }
    void Press(Key key) {
        world.input().PressKey(key);
        Frame();
    }
    // Gives an empty string when no button has the focus; the pointers in the map are never null,
    // so that case matches none of them.
    std::string Focused() {
        for (const auto& [name, b] : buttons)
            if (Focus::Current(world) == b) return name;
        return "";
    }
    std::map<std::string, Button*> buttons;
    std::vector<std::string> clicks;
};

TEST_F(FocusTest, AKeyShowsItOnTheLargestButtonTheKeysWalkItAndEnterClicks) {
    EXPECT_EQ(Focused(), "");
    EXPECT_FALSE(world.input().focusShown);
    // Activate is the hardest choice for a first key: it would click if the focus were already
    // there, yet must do no more than show it.
    Press(Key::Activate);
    EXPECT_TRUE(clicks.empty()) << "the first key only shows the focus";
    EXPECT_EQ(Focused(), "Left") << "the largest, what the screen is about";
    Press(Key::Next);
    EXPECT_EQ(Focused(), "Right");
    // From Right the three steps go to Top, Left and Right again, so the walk wraps round at the
    // end of the reading order.
    for (int i = 0; i < 3; ++i) Press(Key::Next);
    EXPECT_EQ(Focused(), "Right") << "round the three (Top, Left, Right in reading order)";
    // Goes back from Right to Left, from where Up leads to Top, the one button above that row.
    Press(Key::Previous);
    Press(Key::Up);
    EXPECT_EQ(Focused(), "Top");
    EXPECT_TRUE(world.input().focusShown);
    Press(Key::Activate);
    EXPECT_EQ(clicks, std::vector<std::string>{"Top"});
}

TEST_F(FocusTest, ItGoesWithThePointerAndWithItsButton) {
    Press(Key::Down);
    ASSERT_NE(Focused(), "");
    // Moves to a point with no button under it: moving the pointer is enough to drop the focus,
    // without pressing anything.
    world.input().Move({5, 5});
    Frame();
    EXPECT_EQ(Focused(), "") << "the mouse took over";
    Press(Key::Down);
    // Relies on a button having the focus at this point, as the name is used directly as the map
    // key. The key press just before puts it there, on Left, the largest.
    buttons[Focused()]->gameObject().SetActive(false);
    Frame();
    EXPECT_EQ(Focused(), "") << "its button went: the next key starts again";
    EXPECT_FALSE(world.input().focusShown);
    // Covered by a panel, a button is not reached.
    Panel("Cover", {0, 400}, {540, 300});
    // Left is inactive and Right, at y 500 to 560, lies under the cover that spans y 400 to 700.
    // That leaves Top as the one button in reach, so the first key shows the focus there and the
    // second has nowhere else to go.
    Press(Key::Down);
    EXPECT_EQ(Focused(), "Top");
    Press(Key::Down);
    EXPECT_EQ(Focused(), "Top") << "the covered one is skipped";
}

}  // namespace
}  // namespace platform
