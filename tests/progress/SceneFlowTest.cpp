// The way into the game on the shipped intro and lobby: the intro's two seconds, the lobby's background
// load with its bar and prompt, and the tap that lets the game scene in. The game scene is a stand-in whose
// loading the test holds and releases, or a tiny scene file read by the real loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/SceneLoader.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/LobbyScene.h"
#include "sound/BackMusic.h"
#include "support/TempFolder.h"

namespace {

using platform::PreparedScene;
using platform::SceneEntry;
using platform::SceneManager;
using platform::World;
using progress::LobbyScene;

constexpr double kFrame = 1.0 / 60;
constexpr int kPerSecond = 60;

/// The game scene held at whatever progress the test gives it; built, it is one marker object.
class GameStandIn : public PreparedScene {
  public:
    explicit GameStandIn(const float& ready) : ready_(ready) {}
    float Step() override { return ready_; }
    void Build(World& world) override { world.CreateObject("GameStandIn"); }

  private:
    const float& ready_;
};

class SceneFlow : public ::testing::Test {
  protected:
    SceneFlow() {
        platform::Prefs::Close();  // an empty store in memory: music and sound switched on
        platform::AudioMixer::Reset();
        platform::Systems::InstallAll(world, platform::SystemOptions{true});
        audio = world.FindSystem<platform::AudioSystem>();
        platform::RegisterSceneFiles(world, platform::AssetFolder::File("scenes"));
        world.scenes().source = [this](const SceneEntry& e) -> std::unique_ptr<PreparedScene> {
            if (e.name != "2_Game" || gameFromFile) return platform::PrepareSceneFile(e);
            ++gameLoads;
            auto game = std::make_unique<GameStandIn>(gameReady);
            game->SetEntry(e);
            return game;
        };
    }
    ~SceneFlow() override {
        world.Clear();
        platform::Prefs::Close();
        platform::AudioMixer::Reset();
    }

    /// Runs frames, noting every click that starts.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.RunFrame(kFrame);
            for (const platform::AudioVoice& v : audio->voices())
                if (v.oneShot && v.startedFrame == world.frameCount() && v.clip.name() == "sfx_click")
                    clicks.push_back(world.frameCount());
        }
    }
    /// A finger that goes down in the next frame and is lifted before the one after.
    void Tap() {
        world.input().Press({270, 480});
        Frames(1);
        world.input().Release({270, 480});
    }
    /// Loads a scene the way the game does and runs the frame it is built in; its first frame is next.
    void Open(const char* scene) {
        earlierLoad = world.scenes().background ? world.scenes().background->op : nullptr;
        SceneManager::LoadScene(scene);
        Frames(1);
        openedFrame = world.frameCount();
        ASSERT_EQ(SceneManager::GetActiveScene().name, scene);
    }
    const std::string& Scene() const { return SceneManager::GetActiveScene().name; }

    LobbyScene& Lobby() { return *world.FindByPath("Lobby")->GetComponent<LobbyScene>(); }
    float Fill() { return Lobby().ProgressBar->fillAmount(); }
    bool PromptShown() { return Lobby().TapToContinue->activeSelf(); }
    bool BarShown() { return Lobby().LoadingBar->activeSelf(); }
    const std::string& Veruv() { return Lobby().Veruv->CurrentState(); }
    const std::string& Fade() { return Lobby().Fade->CurrentState(); }
    /// Runs the lobby's first frame and its pause of 1.5 s, up to the frame that starts the background load.
    void ThroughThePause() {
        auto started = [this] {
            return world.scenes().background && world.scenes().background->op != earlierLoad;
        };
        while (world.frameCount() < openedFrame + 2 * kPerSecond && !started()) Frames(1);
        ASSERT_TRUE(started()) << "the lobby never started loading the game";
        EXPECT_EQ(world.frameCount(), openedFrame + 1 + kPerSecond * 3 / 2)
            << "the first frame, then the pause";
    }

    World world;
    platform::AudioSystem* audio = nullptr;
    float gameReady = 0;
    bool gameFromFile = false;
    int gameLoads = 0;
    long long openedFrame = 0;                              // the frame the last scene opened was built in
    std::shared_ptr<platform::AsyncOperation> earlierLoad;  // a held load left by an earlier lobby
    std::vector<long long> clicks;                          // frames in which a click started
};

// ---- Intro ---------------------------------------------------------------------------------------

TEST_F(SceneFlow, TheIntroLoadsTheLobbyTwoSecondsOfScaledTimeAfterItsFirstFrame) {
    struct Case {
        double timeScale;
        int frames;  // after the first frame, up to the one that ends in the lobby
    };
    for (const Case c : {Case{1, 2 * kPerSecond}, Case{0.5, 4 * kPerSecond}}) {
        SCOPED_TRACE(c.timeScale);
        Open("0_Intro");
        world.time().timeScale = c.timeScale;
        Frames(1);  // the first frame: the countdown starts here, not when the scene was built
        Frames(c.frames - 1);
        EXPECT_EQ(Scene(), "0_Intro") << "one frame early";
        Frames(1);
        EXPECT_EQ(Scene(), "1_Lobby");
        world.time().timeScale = 1;
    }
}

// ---- Lobby ---------------------------------------------------------------------------------------

TEST_F(SceneFlow, LobbyTapsBeforeTheGameIsReadyDoNothingAndWithoutATapTheGameWaits) {
    Open("1_Lobby");
    Frames(1);
    EXPECT_TRUE(BarShown());
    EXPECT_FALSE(PromptShown());
    Frames(kPerSecond / 2);
    Tap();  // in the pause before the load starts
    ThroughThePause();
    gameReady = 0.5f;
    Frames(kPerSecond / 2);
    Tap();  // while the load stands at 0.45
    Frames(kPerSecond / 2);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(Veruv(), "Idle");
    EXPECT_EQ(Fade(), "");
    EXPECT_FALSE(PromptShown());

    gameReady = 1;
    Frames(5 * kPerSecond);
    EXPECT_TRUE(PromptShown());
    EXPECT_TRUE(clicks.empty()) << "an earlier tap must not be remembered";
    EXPECT_EQ(Veruv(), "Idle");
    EXPECT_EQ(Scene(), "1_Lobby") << "the game comes in only after a tap";
    EXPECT_EQ(world.FindByPath("GameStandIn"), nullptr);
    EXPECT_EQ(gameLoads, 1);
}

TEST_F(SceneFlow, TheFirstTapOnceReadyClicksPopsTheCharacterFadesAndLetsTheGameInTwoAndAHalfSecondsLater) {
    struct Case {
        const char* when;
        int framesAfterReady;  // 0: the finger lands in the very frame the prompt appears
    };
    for (const Case c : {Case{"with the prompt", 0}, Case{"a second after the prompt", kPerSecond}}) {
        SCOPED_TRACE(c.when);
        clicks.clear();
        gameReady = 0;
        Open("1_Lobby");
        ThroughThePause();
        gameReady = 1;
        Frames(1);  // the load reaches 0.9 at the end of this frame; the lobby sees it in the next
        ASSERT_FALSE(PromptShown());
        Frames(c.framesAfterReady);

        Tap();
        const long long tapFrame = world.frameCount();
        const double tapTime = world.time().time;
        EXPECT_TRUE(PromptShown());
        ASSERT_EQ(clicks, std::vector<long long>{tapFrame});
        const platform::AudioSource& source = *Lobby().source;
        EXPECT_EQ(source.mixerGroup, "SFX");
        int onTheLobbySource = 0;
        for (const platform::AudioVoice& v : audio->voices())
            onTheLobbySource += v.source.Get() == &source && v.startedFrame == tapFrame;
        EXPECT_EQ(onTheLobbySource, 1);
        EXPECT_EQ(Veruv(), "VeruvDying");
        EXPECT_EQ(Fade(), "") << "the fade waits half a second";
        EXPECT_EQ(Lobby().TapCont->text, LobbyScene::kPrompt);

        Frames(kPerSecond / 2 - 1);
        EXPECT_EQ(Fade(), "");
        Frames(1);
        EXPECT_EQ(Fade(), "FadeOut");
        Tap();  // during the wait: not read
        Frames(kPerSecond / 2);
        Tap();

        const platform::Image& cover = *Lobby().Fade->gameObject().GetComponent<platform::Image>();
        while (Scene() == "1_Lobby" && world.frameCount() < tapFrame + 5 * kPerSecond) {
            const float alpha = cover.color.a;
            Frames(1);
            if (Scene() != "1_Lobby") {
                EXPECT_FLOAT_EQ(alpha, 1) << "the screen is dark before the game comes in";
            }
        }
        EXPECT_EQ(Scene(), "2_Game");
        EXPECT_GE(world.time().time - tapTime, 2.5 - 1e-9);
        EXPECT_LE(world.time().time - tapTime, 2.5 + 2 * kFrame);
        EXPECT_NE(world.FindByPath("GameStandIn"), nullptr);
        EXPECT_EQ(world.FindByPath("Lobby"), nullptr);
        EXPECT_EQ(clicks.size(), 1u) << "taps during the farewell and the fade are not read";
    }
}

TEST_F(SceneFlow, TheLoadingBarIsFullExactlyWhenThePromptIsShown) {
    struct Case {
        const char* name;
        std::vector<float> steps;  // what the game load reports, frame after frame
    };
    const Case cases[] = {
        {"gradual", {0.2f, 0.5f, 0.8f, 0.99f, 1}},
        {"all at once", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameReady = 0;
        Open("1_Lobby");
        EXPECT_EQ(Lobby().TapCont->text, "") << "the scene should leave the prompt to the lobby";
        ThroughThePause();
        std::vector<float> fills;
        for (float step : c.steps) {
            gameReady = step;
            Frames(1);
            fills.push_back(Fill());
        }
        Frames(3);
        fills.push_back(Fill());
        for (size_t i = 0; i < fills.size(); ++i) {
            const float expected = i == 0 ? 0 : c.steps[std::min(i - 1, c.steps.size() - 1)];
            EXPECT_NEAR(fills[i], expected, 1e-6) << "frame " << i << ": the bar shows progress / 0.9";
        }
        EXPECT_TRUE(PromptShown());
        EXPECT_FALSE(BarShown());
        EXPECT_EQ(Fill(), 1.0f) << "the bar must read full, not nearly full";
        EXPECT_EQ(Lobby().TapCont->text, "When You Tap Mumbo Grows");
    }

    // Frame by frame on a load that creeps up to ready: prompt and full bar come together, never apart.
    gameReady = 0;
    Open("1_Lobby");
    ThroughThePause();
    for (int i = 0; i <= 21; ++i) {  // the lobby sees each step one frame after the load reports it
        gameReady = std::min(1.0f, static_cast<float>(i) / 20);
        Frames(1);
        SCOPED_TRACE(i);
        EXPECT_EQ(PromptShown(), Fill() == 1.0f);
        EXPECT_NE(PromptShown(), BarShown());
    }
    EXPECT_TRUE(PromptShown());
}

// ---- From launch to the game ---------------------------------------------------------------------

TEST_F(SceneFlow, FromTheIntroThroughTheLobbyIntoTheGameWithTheMusicPlayingOn) {
    platform::tests::TempFolder folder;
    std::ofstream(folder / "2_Game.json") << R"({"objects": [{"name": "GameStandIn"}]})";
    SceneManager::Register(2, "2_Game", folder / "2_Game.json");
    gameFromFile = true;

    Open("0_Intro");
    Frames(1);
    ASSERT_TRUE(sound::BackMusic::Instance) << "the intro starts the music";
    const platform::Ref<sound::BackMusic> music = sound::BackMusic::Instance;
    const platform::AudioSource& tune = *music->gameObject().GetComponent<platform::AudioSource>();
    EXPECT_TRUE(tune.isPlaying());

    Frames(2 * kPerSecond);
    ASSERT_EQ(Scene(), "1_Lobby");
    Frames(3 * kPerSecond);
    ASSERT_TRUE(PromptShown()) << "the real loader should have the game ready by now";
    Tap();
    const double tapTime = world.time().time;
    for (int i = 0; i < 4 * kPerSecond && Scene() != "2_Game"; ++i) Frames(1);

    EXPECT_EQ(Scene(), "2_Game");
    EXPECT_GE(world.time().time - tapTime, 2.5 - 1e-9);
    EXPECT_NE(world.FindByPath("GameStandIn"), nullptr);
    EXPECT_EQ(clicks.size(), 1u);
    ASSERT_TRUE(music) << "the music from the intro lasts into the game";
    EXPECT_TRUE(sound::BackMusic::Instance == music);
    EXPECT_TRUE(tune.isPlaying());
    EXPECT_GT(tune.time(), 7) << "and never restarted on the way";
    EXPECT_EQ(world.FindObjectsOfType<sound::BackMusic>().size(), 1u);
}

}  // namespace
