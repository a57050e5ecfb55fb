// The navigation buttons of the shipped screens: where each leads, that its click is heard in full through
// the scene change, and that the mode-select screen changes nothing until the player picks a mode. The
// screen under test is read from its scene file; the scenes the buttons lead to are built empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection/UnlockBallsData.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/SceneLoader.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/Settings.h"
#include "run/GuiHandler.h"
#include "run/MainBall.h"
#include "run/PointCalculation.h"
#include "sound/SoundManager.h"
#include "support/TempFolder.h"

namespace {

using namespace platform;
using progress::GameMode;
using progress::Settings;

constexpr double kFrame = 1.0 / 60;

class Elsewhere : public PreparedScene {
  public:
    float Step() override { return 1; }
    void Build(World&) override {}
};

/// Where a button led: the scene that replaced the screen, and whether its click played on in it.
struct Led {
    int index = -1;
    std::string name;
    bool clickHeard = false;
};

class NavigationButtons : public ::testing::Test {
  protected:
    NavigationButtons() {
        DataFolder::Set(data.Path());
        Prefs::Close();
        AudioMixer::Reset();
        collection::UnlockBallsData::ResetInstance();
        Systems::InstallAll(world, {.headless = true});
        audio = world.FindSystem<AudioSystem>();
        RegisterSceneFiles(world, AssetFolder::File("scenes"));
        world.scenes().source = [this](const SceneEntry& e) -> std::unique_ptr<PreparedScene> {
            if (e.name == screen) return PrepareSceneFile(e);
            auto elsewhere = std::make_unique<Elsewhere>();
            elsewhere->SetEntry(e);
            return elsewhere;
        };
    }
    ~NavigationButtons() override {
        world.Clear();
        Prefs::Close();
        AudioMixer::Reset();
        collection::UnlockBallsData::ResetInstance();
        DataFolder::Reset();
    }

    void Open(const std::string& name) {
        screen = name;
        SceneManager::LoadScene(name);
        world.RunFrame(kFrame);
        ASSERT_EQ(SceneManager::GetActiveScene().name, name);
    }
    template <class C>
    C& On(const char* path) {
        SceneObject* o = world.FindByPath(path);
        EXPECT_TRUE(o) << path;
        return *o->GetComponent<C>();
    }
    bool ClickSounding() const {
        for (const AudioVoice& v : audio->voices())
            if (v.clip.name() == "sfx_click") return true;
        return false;
    }
    /// Opens the game scene, arms the ball and puts it on the finish; returns once the finish screen shows,
    /// after the level's prize.
    void FinishALevel() {
        Open("2_Game");
        for (int i = 0; i < 30; ++i) world.RunFrame(kFrame);
        world.input().Press({270, 300});  // arms the ball
        world.RunFrame(kFrame);
        world.input().Release({270, 300});
        world.RunFrame(kFrame);
        world.FindByPath("Ball")->transform.SetPosition(world.FindByPath("Finish")->transform.position());
        // The prize wheel spins, pays and slides away first: some twenty seconds at most.
        for (int i = 0; i < 1500 && !world.FindByPath("Interface/NextLevel")->activeInHierarchy(); ++i)
            world.RunFrame(kFrame);
        ASSERT_TRUE(world.FindByPath("Interface/NextLevel")->activeInHierarchy()) << "the finish screen";
    }
    /// Clicks the button and runs the frame at whose end the scene changes, and one more.
    Led Press(const char* path) {
        On<Button>(path).Click();
        world.RunFrame(kFrame);
        world.RunFrame(kFrame);
        return {SceneManager::GetActiveScene().index, SceneManager::GetActiveScene().name, ClickSounding()};
    }

    tests::TempFolder data;
    World world;
    AudioSystem* audio = nullptr;
    std::string screen;
};

TEST_F(NavigationButtons, LookingAtTheModesChangesNothingAndShowsTheModePlayed) {
    struct Case {
        GameMode stored;
        const char* says;
    };
    for (const Case c : {Case{GameMode::Level, "You are playing: Levels"},
                         Case{GameMode::Endless, "You are playing: Endless"}}) {
        SCOPED_TRACE(c.says);
        Settings::SetGameType(c.stored);
        Open("3_ModeSelect");
        world.RunFrame(kFrame);
        EXPECT_EQ(Settings::GameType(), c.stored);
        EXPECT_EQ(On<Text>("Canvas/Card/Current").text, c.says);
        EXPECT_EQ(world.FindByPath("Canvas/Card/Levels/Playing")->activeSelf(), c.stored == GameMode::Level);
        EXPECT_EQ(world.FindByPath("Canvas/Card/Endless/Playing")->activeSelf(),
                  c.stored == GameMode::Endless);
        EXPECT_FALSE(ClickSounding()) << "nothing was pressed";

        const Led back = Press("Canvas/Back");
        EXPECT_EQ(back.index, 0);
        EXPECT_TRUE(back.clickHeard);
        EXPECT_EQ(Settings::GameType(), c.stored) << "Modes, then Back, keeps the player's mode";
    }
}

TEST_F(NavigationButtons, TheModeButtonsStoreTheirModeAndLeadOn) {
    struct Case {
        const char* button;
        std::optional<GameMode> mode;  // none: the mode stays
        const char* leadsTo;
    };
    for (const Case c : {Case{"Canvas/Card/Levels", GameMode::Level, "0_Intro"},
                         Case{"Canvas/Card/Endless", GameMode::Endless, "2_Game"},
                         Case{"Canvas/Balls", std::nullopt, "4_Collection"}}) {
        SCOPED_TRACE(c.button);
        for (const GameMode before : {GameMode::Level, GameMode::Endless}) {
            Settings::SetGameType(before);
            Open("3_ModeSelect");
            const Led led = Press(c.button);
            EXPECT_EQ(led.name, c.leadsTo);
            EXPECT_TRUE(led.clickHeard);
            EXPECT_EQ(Settings::GameType(), c.mode.value_or(before));
        }
    }
}

TEST_F(NavigationButtons, TheCollectionLeadsBackToTheFirstScene) {
    Open("4_Collection");
    const Led led = Press("Canvas/Back");
    EXPECT_EQ(led.index, 0);
    EXPECT_TRUE(led.clickHeard);
}

TEST_F(NavigationButtons, TheGamesStartPanelLeadsToTheModesAndTheCollection) {
    for (const auto& [button, leadsTo] : {std::pair{"Interface/Buttom/Modes", "3_ModeSelect"},
                                          std::pair{"Interface/Buttom/Balls", "4_Collection"}}) {
        SCOPED_TRACE(button);
        Open("2_Game");
        const Led led = Press(button);
        EXPECT_EQ(led.name, leadsTo);
        EXPECT_TRUE(led.clickHeard);
    }
}

TEST_F(NavigationButtons, TheFinishScreenLeadsOnToTheNextLevelOrHome) {
    for (const auto& [button, leadsTo] :
         {std::pair{"Interface/NextLevel/Button", 2}, std::pair{"Interface/NextLevel/Home", 1}}) {
        SCOPED_TRACE(button);
        FinishALevel();
        const float points = run::PointCalculation::TotalPoints;
        const Led led = Press(button);
        EXPECT_EQ(led.index, leadsTo);
        EXPECT_TRUE(led.clickHeard);
        EXPECT_FLOAT_EQ(run::PointCalculation::TotalPoints, points) << "the level's points carry on";
    }
}

// Every button a player can press on the shipped screens gives the same click, whatever it does; those
// hidden at first (the finish screen, the popups, the pause panel) too.
TEST_F(NavigationButtons, EveryButtonOnEveryScreenClicks) {
    for (const char* name : {"2_Game", "3_ModeSelect", "4_Collection"}) {
        SCOPED_TRACE(name);
        Open(name);
        AudioSource& click = *sound::SoundManager::instance->buttonSFX;
        const std::vector<Button*> buttons = world.FindObjectsOfType<Button>(true);
        EXPECT_GE(buttons.size(), 3u);
        for (Button* button : buttons) {
            SCOPED_TRACE(button->gameObject().Path());
            click.Stop();
            button->Click();
            EXPECT_TRUE(click.isPlaying());
        }
    }
}

// After "3 BALLS" the player sees which balls were won before the screen goes: the popup shows each skin
// the three draws opened (a draw that found nothing left shows none), and its OK leaves with the click.
// With nothing left to open there is nothing to show: it leaves at once.
TEST_F(NavigationButtons, ThreeBallsShowTheSkinsWonBeforeLeaving) {
    struct Case {
        std::vector<int> closed;
        int shown;
    };
    for (const Case& c : {Case{{20, 30, 40, 50}, 3}, Case{{20, 44}, 2}, Case{{}, 0}}) {
        SCOPED_TRACE(c.shown);
        Prefs::Open(data.Path());
        collection::UnlockBallsData record;
        std::fill(record.openedVideo.begin(), record.openedVideo.end(), true);
        for (const int slot : c.closed) record.openedVideo[static_cast<size_t>(slot)] = false;
        Prefs::SetString(collection::UnlockBallsData::kKey, record.ToJson());
        collection::UnlockBallsData::ResetInstance();
        Open("2_Game");
        run::GuiHandler::Instance->OpenThreeRandomBalls();  // as a video watched to its end does
        if (c.shown == 0) {
            world.RunFrame(kFrame);
            EXPECT_EQ(SceneManager::GetActiveScene().index, 0);
            continue;
        }
        world.RunFrame(kFrame);
        ASSERT_TRUE(world.FindByPath("Interface/ThreeBallsPopup")->activeInHierarchy());
        EXPECT_EQ(SceneManager::GetActiveScene().name, "2_Game") << "the popup waits for the player";
        const auto& skins = *world.FindByPath("Ball")->GetComponent<run::MainBall>()->Sprites;
        const std::vector<int>& won = run::GuiHandler::Instance->_threeOpen;
        int shown = 0;
        for (int k = 0; k < 3; ++k) {
            const Image& picture =
                On<Image>(("Interface/ThreeBallsPopup/Card/Ball" + std::to_string(k + 1)).c_str());
            if (!picture.enabled()) continue;
            ++shown;
            EXPECT_EQ(picture.sprite, skins.Skin(won[static_cast<size_t>(k)]));
        }
        EXPECT_EQ(shown, c.shown);
        const Led led = Press("Interface/ThreeBallsPopup/Card/OK");
        EXPECT_EQ(led.index, 0);
        EXPECT_TRUE(led.clickHeard);
    }
}

// A level finished, a new ball opened on the finish screen and worn: the next run's ball wears it; after a
// restart of the game with no opening since, the choice stored with the last opening is back.
TEST_F(NavigationButtons, ABallOpenedAfterALevelAndEquippedIsWornInTheNextRun) {
    Prefs::Open(data.Path());
    collection::UnlockBallsData::Instance().currentBall = 3;  // a free pick made earlier
    FinishALevel();
    On<Button>("Interface/NextLevel/NewBall").Click();
    const int opened = run::GuiHandler::Instance->_lastOpen;
    EXPECT_GE(opened, collection::UnlockBallsData::amountForVideos);
    ASSERT_TRUE(world.FindByPath("Interface/NewBallPopup")->activeSelf());
    const auto& skins = *world.FindByPath("Ball")->GetComponent<run::MainBall>()->Sprites;
    EXPECT_EQ(On<Image>("Interface/NewBallPopup/Card/Ball").sprite, skins.Skin(opened))
        << "shows what it opened";
    collection::UnlockBallsData stored;
    ASSERT_TRUE(
        collection::UnlockBallsData::FromJson(Prefs::GetString(collection::UnlockBallsData::kKey), stored));
    EXPECT_TRUE(stored.openedVideo[static_cast<size_t>(opened)]);

    const Led led = Press("Interface/NewBallPopup/Card/Equip");
    EXPECT_EQ(led.index, 0);
    EXPECT_TRUE(led.clickHeard);
    Open("2_Game");
    auto wornSkin = [&] { return world.FindByPath("Ball/Img")->GetComponent<SpriteRenderer>()->sprite; };
    EXPECT_EQ(wornSkin(), skins.Skin(opened));

    world.Clear();
    ASSERT_TRUE(Prefs::Close());
    Prefs::Open(data.Path());
    collection::UnlockBallsData::ResetInstance();
    Open("2_Game");
    EXPECT_EQ(collection::UnlockBallsData::Instance().currentBall, 3);
    EXPECT_EQ(wornSkin(), skins.Skin(3));
}

}  // namespace
