#include "options/PauseMenu.h"

#include <cmath>
#include <string>

#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/data/ClassWide.h"
#include "platform/services/RewardedVideo.h"
#include "progress/Navigation.h"
#include "sound/BackMusic.h"

namespace options {

MUMBO_COMPONENT(PauseMenu);
MUMBO_CLASS_WIDE("PauseMenu.Instance", &PauseMenu::Instance);

bool PauseMenu::Holds() {
    return Instance && Instance->Holding();
}

void PauseMenu::Awake() {
    Instance = this;
}

void PauseMenu::Update() {
    using platform::Input;
    using platform::Key;
    if (Input::LostFocus()) Pause();
    if (Input::GetKeyDown(Key::Pause)) _paused ? Resume() : Pause();
    if (Input::GetKeyDown(Key::Back)) Back();
    CountDown();
    HoldFrozen();
    sound::BackMusic::RunPaused = _paused;  // the music rests under the panel, and comes back with Resume
}

// Leaving the scene from a pause (for the mode-select screen, the collection or a quit) leaves no frozen
// time and no held finger behind.
void PauseMenu::OnDestroy() {
    sound::BackMusic::RunPaused = false;
    if (!Holding()) return;
    platform::Time::SetTimeScale(1);
    platform::Input::SetInterfaceOnly(false);
}

void PauseMenu::Pause() {
    if (_paused || platform::RewardedVideo::IsShowing()) return;
    if (!Holding()) _scaleBefore = platform::Time::timeScale();  // during the count it is already saved
    _paused = true;
    _resumeIn = 0;
    _quitArmed = false;
    platform::Time::SetTimeScale(0);
    platform::Input::SetInterfaceOnly(true);
    Panel->SetActive(true);
    QuitHint->SetActive(false);
    PauseButton->SetActive(false);
    Countdown->gameObject().SetActive(false);
}

void PauseMenu::Resume() {
    if (!_paused) return;
    _paused = false;
    _quitArmed = false;
    _resumeIn = CountdownSeconds;
    Panel->SetActive(false);
    Countdown->text = std::to_string(static_cast<int>(std::ceil(_resumeIn)));
    Countdown->gameObject().SetActive(true);
}

void PauseMenu::ToModes() {
    Navigation->LoadModes();
}

void PauseMenu::ToCollection() {
    Navigation->LoadCollection();
}

// Esc: pauses a running game; on the panel the first press asks, the second quits.
void PauseMenu::Back() {
    platform::Input::UseKey(platform::Key::Back);
    if (!_paused) return Pause();
    if (_quitArmed) return platform::Input::Quit();
    _quitArmed = true;
    QuitHint->SetActive(true);
}

void PauseMenu::CountDown() {
    if (_paused || _resumeIn <= 0) return;
    _resumeIn -= platform::Time::unscaledDeltaTime();
    if (_resumeIn <= 0) return Let();
    Countdown->text = std::to_string(static_cast<int>(std::ceil(_resumeIn)));
}

// Whatever sets the time scale while the pause holds (a video's revival) is what the run gets back.
void PauseMenu::HoldFrozen() {
    if (!Holding() || platform::Time::timeScale() == 0) return;
    _scaleBefore = platform::Time::timeScale();
    platform::Time::SetTimeScale(0);
}

void PauseMenu::Let() {
    _resumeIn = 0;
    Countdown->gameObject().SetActive(false);
    PauseButton->SetActive(true);
    platform::Time::SetTimeScale(_scaleBefore);
    platform::Input::SetInterfaceOnly(false);
}

}  // namespace options
