/*
 * Drives the game scene's interface, with state held in the scene's own widgets and in statics and
 * stores that outlive a scene load. Awake resets the bar and the time scale, counts the start and
 * sets the labels. During a run UpdateDistance raises the progress bar, and ShowRestart later
 * reads that same fill to choose between the rescue popup and a reload. Leaving a run is a scene
 * load, so whatever must not carry over has to be cleared before it or in the next Awake.
 */
#include "run/GuiHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "collection/UnlockBallsData.h"
#include "level/GenerateLevel.h"
#include "platform/core/Input.h"
#include "platform/core/Math.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/data/ClassWide.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/persist/PreferenceStore.h"
#include "progress/Settings.h"
#include "progress/Storage.h"
#include "rewards/Spinner.h"
#include "run/MainBall.h"
#include "run/PointCalculation.h"
#include "sound/SoundManager.h"

namespace run {

MUMBO_COMPONENT(GuiHandler);
MUMBO_CLASS_WIDE("GuiHandler.Instance", &GuiHandler::Instance);

namespace {
constexpr int kFirstScene = 0;
constexpr int kLobbyScene = 1;
constexpr int kGameScene = 2;
constexpr int kTapHintBelowPlayCount = 4;
constexpr float kFarEnoughForRescue = 0.3f;
constexpr float kCrownGoesAbove = 0.1f;
constexpr double kNextLevelDelay = 1;
constexpr const char* kTotalGamesKey = "TotalGames";

/// A whole-number float as the labels show it: plain digits below ten million, exponent form above.
std::string WholeNumber(float value) {
    char text[32];
    // Floors first, so 99.9 shows as 99 and not 100; seven significant digits turn 10000000 into
    // 1e+07.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(std::floor(value)));
    return text;
}
}  // namespace

int GuiHandler::TotalGames() {
    // The -1 default makes the first start store 0, since Awake adds one to what it reads.
    return platform::Prefs::GetInt(kTotalGamesKey, -1);
}

void GuiHandler::SetTotalGames(int value) {
    platform::Prefs::SetInt(kTotalGamesKey, value);
}

bool GuiHandler::IsEndless() {
    return progress::Settings::IsEndless();
}

void GuiHandler::Awake() {
    Instance = this;
    // Must start at zero: UpdateDistance only raises the fill, and IsBallFar judges the run by it.
    Progress->SetFillAmount(0);
    ProgressTxt->text = "0%";
    SetTotalGames(platform::math::SaturatingIncrement(TotalGames()));
    // A run frozen by the rescue offer reloads into a running one.
    platform::Time::SetTimeScale(1);
    // A count of 3 still shows the hint, 4 hides it.
    TapTxt->SetActive(Storage->AmountPlayed < kTapHintBelowPlayCount);
    LevelTxt->text = "LEVEL " + std::to_string(Storage->AmountPlayed);
    if (IsEndless())
        for (const auto& shownInLevelsOnly : P) shownInLevelsOnly->SetActive(false);
}

void GuiHandler::Start() {
    UpdateCurrentLevel(Storage->AmountPlayed);
}

void GuiHandler::Update() {
    // While the pointer is over the interface the crown check below is skipped as well.
    if (platform::Input::IsPointerOverGameObject(0)) return;
    if (platform::Input::GetMouseButtonUp(0)) Buttom->SetActive(false);
    const float total = progress::Settings::IsEndless() ? run::PointCalculation::TotalPointsEndless
                                                        : run::PointCalculation::TotalPoints;
    if (total > kCrownGoesAbove) Crown->SetActive(false);
}

// ---- Run control ------------------------------------------------------------------------------------

void GuiHandler::ShowRestart() {
    // Time stays stopped until MainBall::Continue or the Awake of the reloaded scene sets the
    // scale back to 1.
    platform::Time::SetTimeScale(0);
    // Endless needs its own test: UpdateDistance never fills the bar there, so IsBallFar would
    // stay false.
    if (IsEndless() || IsBallFar()) {
        VideoTry->SetActive(true);
        sound::SoundManager::instance->PlayReviveSound();
    } else {
        RestartLevel();
    }
}

void GuiHandler::RestartLevel() {
    // The totals are static and survive the load, so they are zeroed here; LoadLevel leaves them
    // alone and the points carry on.
    run::PointCalculation::TotalPoints = 0;
    run::PointCalculation::TotalPointsEndless = 0;
    platform::SceneManager::LoadScene(kGameScene);
}

void GuiHandler::WatchVideo() {
    VideoTry->SetActive(false);
    MainBall->Continue();
}

bool GuiHandler::IsBallFar() const {
    return Progress->fillAmount() > kFarEnoughForRescue;
}

void GuiHandler::Win() {
    rewards::Spinner::instance->NumberOfSpins += 1;
}

void GuiHandler::FinishLevel() {
    Invoke(&GuiHandler::LoadLevel, kNextLevelDelay);
}

void GuiHandler::LoadLevel() {
    platform::SceneManager::LoadScene(kGameScene);
}

// ---- Navigation -------------------------------------------------------------------------------------

void GuiHandler::LoadShop() {
    PlayButtonClick(soundManager);
    platform::SceneManager::LoadScene(kGameScene);
}

void GuiHandler::LoadSelectLevel() {
    PlayButtonClick(soundManager);
    platform::SceneManager::LoadScene(kLobbyScene);
}

void GuiHandler::LeaveGameScene() {
    PlayButtonClick(soundManager);
    platform::SceneManager::LoadScene(kFirstScene);
}

// ---- The collection screens -------------------------------------------------------------------------

void GuiHandler::ShowOpenNewBall() {
    const int opened = collection::UnlockBallsData::Instance().OpenRandom();
    // Nothing was opened: _lastOpen keeps its earlier value and the popup stays closed.
    if (opened < 1) {
        LeaveGameScene();
        return;
    }
    _lastOpen = opened;
    ParentToShowOpenBall->SetActive(true);
}

void GuiHandler::EquipLastOpen() {
    // MainBall::Awake reads currentBall, so the choice shows when a game scene next loads.
    collection::UnlockBallsData::Instance().currentBall = _lastOpen;
    LeaveGameScene();
}

// The player sees the three won skins before the screen goes; the popup's OK leaves.
void GuiHandler::OpenThreeRandomBalls() {
    _threeOpen.clear();
    for (int draw = 0; draw < 3; ++draw)
        _threeOpen.push_back(collection::UnlockBallsData::Instance().OpenRandom());
    // One success is enough: draws of 7, -1, -1 still show the popup, three times -1 leave at
    // once.
    const bool won = std::any_of(_threeOpen.begin(), _threeOpen.end(), [](int slot) { return slot >= 1; });
    if (!ParentToShowThreeBalls || !won) return LeaveGameScene();
    ParentToShowThreeBalls->SetActive(true);
}

void GuiHandler::OKAY() {
    LeaveGameScene();
}

// ---- Display ----------------------------------------------------------------------------------------

void GuiHandler::UpdateCurrentLevel(int current) {
    CurrentLevel->text = std::to_string(current);
    NextLevel->text = std::to_string(platform::math::SaturatingIncrement(current));  // held like the count
}

void GuiHandler::UpdateDistance(float distance) {
    const float shaft = platform::Vector3::Distance(GenerateLevel->GetStartPos(), GenerateLevel->GetEndPos());
    // With a shaft of 200 units, a distance of 50 gives 0.25 and the label "Completed: 25%".
    const float ratio = distance / shaft;
    if (Progress->fillAmount() >= ratio) return;  // the bar never goes back
    // Reached only once the ratio exceeds the fill, so in endless mode the "0%" from Awake is
    // blanked at the first real progress.
    if (IsEndless()) {
        ProgressTxt->text = "";
        return;
    }
    Progress->SetFillAmount(ratio);
    // Reads the fill back from the bar, so label and bar agree.
    ProgressTxt->text = "Completed: " + WholeNumber(Progress->fillAmount() * 100) + "%";
}

void GuiHandler::UpdatePoints(float points) {
    DistanceText->text = WholeNumber(points);
}

}  // namespace run
