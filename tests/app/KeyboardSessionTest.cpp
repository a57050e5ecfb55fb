// Whole sessions without a mouse: from the lobby through a level, the finish card's NEXT LEVEL, the
// collection and back, with the keyboard alone and then with a game controller, through the window's own
// handling of SDL's events (a window of SDL's dummy driver, so nothing shows and no real device interferes).
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/Game.h"
#include "app/WindowFrontend.h"
#include "platform/core/SceneObject.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Text.h"
#include "support/TempFolder.h"

namespace app {
namespace {

using platform::Button;
using platform::tests::TempFolder;

// The window's input with frames of a fixed length and nothing drawn, so a minute of play takes a moment.
class FixedFrames : public Frontend {
  public:
    explicit FixedFrames(WindowFrontend& window) : window_(window) {}
    bool BeginFrame(platform::World& world, double& unscaledDelta) override {
        const bool go = window_.BeginFrame(world, unscaledDelta);
        unscaledDelta = 1.0 / 60;
        return go;
    }
    void Draw(platform::World&) override {}

  private:
    WindowFrontend& window_;
};

// A shown, clickable button whose label contains `label`.
Button* ShownButton(platform::World& world, const std::string& label) {
    for (const auto& shown : platform::Canvas::ButtonsShown(world))
        for (platform::Text* t : shown.button->gameObject().GetComponentsInChildren<platform::Text>())
            if (t->text.find(label) != std::string::npos) return shown.button;
    return nullptr;
}

class Session : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        try {
            window_ = std::make_unique<WindowFrontend>(WindowFrontend::Settings{});
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no window here: " << e.what();
        }
        Options o;
        o.headless = true;  // the game's own clock and no sound device; the window only brings the input
        o.dataDir = data_.Path();
        o.scene = "1_Lobby";
        o.seed = 1;
        game_ = std::make_unique<Game>(o);
        game_->Start();
        frames_ = std::make_unique<FixedFrames>(*window_);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        game_.reset();
        window_.reset();
    }

    platform::World& world() { return game_->world(); }
    std::string Scene() { return world().scenes().active.name; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(game_->Run(*frames_, 1), 1) << "the game quit";
    }
    /// Runs frames until `done` holds; false after `most` frames without.
    bool Until(const std::function<bool()>& done, int most = 60 * 60) {
        for (int i = 0; i < most; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    /// A key pressed for a frame and let go.
    void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = key;
            e.key.keysym.mod = mod;
            Push(e);
            Frames(1);
        }
    }
    /// Walks the focus with `step` until it rests on the button labelled `label`; false when it never does.
    bool FocusOn(const std::string& label, const std::function<void()>& step) {
        Button* wanted = ShownButton(world(), label);
        if (!wanted) return false;
        for (int i = 0; i < 80; ++i) {
            step();
            if (platform::Focus::Current(world()) == wanted) return true;
        }
        return false;
    }

    TempFolder data_;
    std::unique_ptr<WindowFrontend> window_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<FixedFrames> frames_;
};

TEST_F(Session, TheKeyboardAloneGoesFromTheLobbyThroughALevelToTheCollectionAndBack) {
    ASSERT_EQ(Scene(), "1_Lobby");
    Frames(300);  // the lobby loads the game behind its bar
    Key(SDLK_SPACE);
    ASSERT_TRUE(Until([&] { return Scene() == "2_Game"; })) << "Space enters the game";

    // Space taps the field: the first arms the ball, the others hop it, down to the finish.
    bool finished = false;
    for (int second = 0; second < 120 && !finished; ++second) {
        Key(SDLK_SPACE);
        finished = Until([&] { return ShownButton(world(), "NEXT LEVEL") != nullptr; }, 58);
    }
    ASSERT_TRUE(finished) << "level 0 played to its finish card";
    EXPECT_EQ(platform::Focus::Current(world()), nullptr) << "no focus before a key asks for one";
    Button* next = ShownButton(world(), "NEXT LEVEL");
    Key(SDLK_TAB);
    EXPECT_EQ(platform::Focus::Current(world()), next)
        << "the first key shows the focus on the card's largest button";
    Key(SDLK_RETURN);
    ASSERT_TRUE(Until([&] {
        return platform::Prefs::GetInt("Level", 0) == 1 && ShownButton(world(), "My balls");
    })) << "NEXT LEVEL starts level 1";
    EXPECT_EQ(platform::Focus::Current(world()), nullptr) << "a new scene starts without a focus";

    // Before the first tap: the arrows reach "My balls"; Enter (then Space) clicks.
    ASSERT_TRUE(FocusOn("My balls", [&] { Key(SDLK_DOWN); }));
    Key(SDLK_RETURN);
    ASSERT_TRUE(Until([&] { return Scene() == "4_Collection"; }));
    ASSERT_TRUE(FocusOn("Back", [&] { Key(SDLK_TAB, KMOD_LSHIFT); }));
    Key(SDLK_SPACE);  // with a focus shown and no run in play, Space clicks it too
    ASSERT_TRUE(Until([&] { return Scene() != "4_Collection"; }));
    EXPECT_EQ(Scene(), "0_Intro") << "the collection's Back leads to the title";
}

// A controller made by SDL itself (a virtual pad), whose buttons go through the same game controller layer
// as a real one's.
class Pad {
  public:
    Pad() {
        // The dummy window never has the focus, and SDL keeps a pad's input from windows without it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index_ >= 0) stick_ = SDL_JoystickOpen(index_);
    }
    ~Pad() { Unplug(); }
    bool ok() const { return stick_ != nullptr; }
    void Set(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(stick_, button, down ? 1 : 0);
    }
    void Tilt(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(stick_, axis, value); }
    void Unplug() {
        if (!stick_) return;
        SDL_JoystickClose(stick_);
        SDL_JoystickDetachVirtual(index_);
        stick_ = nullptr;
    }

  private:
    int index_ = -1;
    SDL_Joystick* stick_ = nullptr;
};

class ControllerSession : public Session {
  protected:
    void Press(SDL_GameControllerButton button) {
        pad.Set(button, true);
        Frames(1);
        pad.Set(button, false);
        Frames(1);
    }
    Pad pad;
};

TEST_F(ControllerSession, APadPlaysALevelPausesOnStartAndOnGoingAway) {
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    Frames(300);
    Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(Until([&] { return Scene() == "2_Game"; })) << "A is the tap in the lobby";
    Frames(60);
    Press(SDL_CONTROLLER_BUTTON_A);  // arms the ball
    Frames(30);
    Press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(ShownButton(world(), "RESUME")) << "Start pauses";
    // The stick walks the focus; A clicks RESUME and play goes on after the count.
    ASSERT_TRUE(FocusOn("RESUME", [&] {
        pad.Tilt(SDL_CONTROLLER_AXIS_LEFTY, 30000);
        Frames(1);
        pad.Tilt(SDL_CONTROLLER_AXIS_LEFTY, 0);
        Frames(1);
    }));
    Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(Until([&] { return !ShownButton(world(), "RESUME") && world().time().timeScale > 0; }, 600));
    EXPECT_EQ(platform::Focus::Current(world()), nullptr) << "the focus went with its panel";

    // Play on to the finish with A, then the D-pad shows the focus and A clicks NEXT LEVEL.
    bool finished = false;
    for (int second = 0; second < 120 && !finished; ++second) {
        Press(SDL_CONTROLLER_BUTTON_A);
        finished = Until([&] { return ShownButton(world(), "NEXT LEVEL") != nullptr; }, 58);
    }
    ASSERT_TRUE(finished);
    Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_NE(platform::Focus::Current(world()), nullptr);
    ASSERT_TRUE(FocusOn("NEXT LEVEL", [&] { Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN); }));
    Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(
        Until([&] { return platform::Prefs::GetInt("Level", 0) == 1 && ShownButton(world(), "My balls"); }));

    // A run under way when the pad goes: it pauses.
    Press(SDL_CONTROLLER_BUTTON_A);
    Frames(30);
    ASSERT_FALSE(ShownButton(world(), "RESUME"));
    pad.Unplug();
    Frames(2);
    EXPECT_TRUE(ShownButton(world(), "RESUME")) << "a pad that goes away pauses the run";
}

}  // namespace
}  // namespace app
