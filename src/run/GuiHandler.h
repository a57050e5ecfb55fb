#pragma once
// The in-run interface: run control after a death or at the finish (offer the rescue, restart, revive,
// owe the prize wheel a spin, load the next level), the display of where the run stands (level labels,
// progress bar and percentage, points, tap hint, crown), the navigation buttons and the unlock screens
// that open new ball skins after a finished level.
#include <vector>

#include "collection/SpriteBallsSO.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/data/DataAsset.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace level {
class GenerateLevel;
}

namespace progress {
class Storage;
}

namespace sound {
class SoundManager;
}

namespace run {

class MainBall;

class GuiHandler : public platform::Component {
  public:
    /// The points total.
    platform::Ref<platform::Text> DistanceText;
    platform::Ref<platform::Text> CurrentLevel;
    platform::Ref<platform::Text> NextLevel;
    /// The progress bar; its fill is also how far the ball got.
    platform::Ref<platform::Image> Progress;
    platform::Ref<level::GenerateLevel> GenerateLevel;
    platform::Ref<progress::Storage> Storage;
    /// Hidden once the player lifts a finger outside the interface.
    platform::Ref<platform::SceneObject> Buttom;
    platform::Ref<platform::SceneObject> RateApp;
    /// The rescue-offer popup.
    platform::Ref<platform::SceneObject> VideoTry;
    platform::Ref<run::MainBall> MainBall;
    platform::Ref<platform::Text> ProgressTxt;
    platform::Ref<platform::Text> LevelTxt;
    /// The tap hint of the first levels.
    platform::Ref<platform::SceneObject> TapTxt;
    /// Shown only in level mode.
    std::vector<platform::Ref<platform::SceneObject>> P;
    /// Hidden once the run has points.
    platform::Ref<platform::SceneObject> Crown;
    platform::Ref<platform::SceneObject> ParentToShowOpenBall;
    platform::Ref<platform::Image> OpenedBall;
    platform::Asset<collection::SpriteBallsSO> SpriteBallsSo;
    /// The hint shown while the pause trigger holds the run.
    platform::Ref<platform::SceneObject> Tap2;
    platform::Ref<sound::SoundManager> soundManager;
    static inline platform::Ref<GuiHandler> Instance;
    platform::Ref<platform::SceneObject> particles;
    /// The skin number opened by the last ShowOpenNewBall; the new-skin popup shows it.
    int _lastOpen = 0;
    /// The popup that shows the skins OpenThreeRandomBalls won, before the game scene is left; none: it
    /// leaves at once.
    platform::Ref<platform::SceneObject> ParentToShowThreeBalls;
    /// What the three draws of the last OpenThreeRandomBalls returned, in order (-1: nothing was left).
    std::vector<int> _threeOpen;

    /// The count of game-scene starts, kept in the preference store (-1 before the first).
    static int TotalGames();
    static void SetTotalGames(int value);

    void Awake() override;
    void Start() override;
    void Update() override;

    // Run control.
    /// Freezes the run, then offers the rescue or restarts.
    void ShowRestart();
    /// Zeroes the points totals and reloads the game scene.
    void RestartLevel();
    /// Hides the rescue offer and revives the ball where it died.
    void WatchVideo();
    /// Owes the prize wheel one more spin.
    void Win();
    /// Loads the next level one second from now.
    void FinishLevel();

    // Navigation: each plays the button click, then changes scene.
    /// The game scene again, keeping the points totals (unlike a restart).
    void LoadShop();
    /// The lobby.
    void LoadSelectLevel();

    // The collection screens.
    /// Opens a random skin and shows the new-skin popup; with none left, leaves the game scene.
    void ShowOpenNewBall();
    /// Chooses the skin just opened, then leaves the game scene.
    void EquipLastOpen();
    /// Opens three random skins and shows them in their popup, whose OK leaves the game scene; with no
    /// popup, or nothing left to open, leaves at once.
    void OpenThreeRandomBalls();
    void OKAY();

    // Display.
    /// `distance`: from the shaft's start to the ball's lowest point so far, in world units.
    void UpdateDistance(float distance);
    void UpdatePoints(float points);
    void UpdateCurrentLevel(int current);

    template <class V>
    void Fields(V& v) {
        v("DistanceText", DistanceText);
        v("CurrentLevel", CurrentLevel);
        v("NextLevel", NextLevel);
        v("Progress", Progress);
        v("GenerateLevel", GenerateLevel);
        v("Storage", Storage);
        v("Buttom", Buttom);
        v("RateApp", RateApp);
        v("VideoTry", VideoTry);
        v("MainBall", MainBall);
        v("ProgressTxt", ProgressTxt);
        v("LevelTxt", LevelTxt);
        v("TapTxt", TapTxt);
        v("P", P);
        v("Crown", Crown);
        v("ParentToShowOpenBall", ParentToShowOpenBall);
        v("OpenedBall", OpenedBall);
        v("SpriteBallsSo", SpriteBallsSo);
        v("Tap2", Tap2);
        v("soundManager", soundManager);
        v("particles", particles);
        v("_lastOpen", _lastOpen);
        v("ParentToShowThreeBalls", ParentToShowThreeBalls);
        v("_threeOpen", _threeOpen);
    }
    template <class V>
    static void Methods(V& v) {
        v("RestartLevel", &GuiHandler::RestartLevel);
        v("WatchVideo", &GuiHandler::WatchVideo);
        v("FinishLevel", &GuiHandler::FinishLevel);
        v("LoadShop", &GuiHandler::LoadShop);
        v("LoadSelectLevel", &GuiHandler::LoadSelectLevel);
        v("ShowOpenNewBall", &GuiHandler::ShowOpenNewBall);
        v("EquipLastOpen", &GuiHandler::EquipLastOpen);
        v("OpenThreeRandomBalls", &GuiHandler::OpenThreeRandomBalls);
        v("OKAY", &GuiHandler::OKAY);
    }

  private:
    bool IsBallFar() const;
    void LoadLevel();
    /// The click, then the first scene, which goes on to the lobby.
    void LeaveGameScene();
    static bool IsEndless();
};

}  // namespace run
