#pragma once
// The pause. The pause button, P or Esc, or the game losing the player (focus lost, window minimised,
// the platform suspending the game) freezes the run under a panel with Resume, the sound switches, the
// player's settings and the ways to the mode-select screen and the collection. Resume counts "3", "2",
// "1" in real time before the run moves again, so the player finds the ball first.
//
// While the panel or the count is up the time scale is held at 0, so every scaled timer, tween and
// physics step stands still, and the game sees no finger (the interface still does): a tap on the panel
// neither jumps the ball nor lets a pause band go. Whatever time scale the run had (0 at a pause band or
// under the rescue offer) comes back after the count. Esc on the panel quits only on a second press.
#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/ui/Text.h"

namespace progress {
class Navigation;
}

namespace options {

class PauseMenu : public platform::Component {
  public:
    /// The dimmed screen with the pause card; shown while paused.
    platform::Ref<platform::SceneObject> Panel;
    /// The in-run pause button; hidden while a pause holds the run.
    platform::Ref<platform::SceneObject> PauseButton;
    /// The "3", "2", "1" after Resume.
    platform::Ref<platform::Text> Countdown;
    /// "Press Esc again to quit", after a first Esc on the panel.
    platform::Ref<platform::SceneObject> QuitHint;
    /// The way to the mode-select screen and the collection.
    platform::Ref<progress::Navigation> Navigation;
    /// Real seconds of the count after Resume.
    float CountdownSeconds = 3;
    static inline platform::Ref<PauseMenu> Instance;

  private:
    bool _paused = false;
    /// Real seconds left of the count; 0 when none runs.
    double _resumeIn = 0;
    /// The time scale the run had when the pause took it.
    float _scaleBefore = 1;
    bool _quitArmed = false;

  public:
    /// Whether a pause holds the run: its panel is up or the count after it runs.
    static bool Holds();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    /// Freezes the run under the panel (nothing while a rescue video shows: it has the screen).
    void Pause();
    /// Closes the panel and starts the count; the run moves when it ends.
    void Resume();
    /// Leaves the paused run for the mode-select screen or the collection.
    void ToModes();
    void ToCollection();

    template <class V>
    void Fields(V& v) {
        v("Panel", Panel);
        v("PauseButton", PauseButton);
        v("Countdown", Countdown);
        v("QuitHint", QuitHint);
        v("Navigation", Navigation);
        v("CountdownSeconds", CountdownSeconds, platform::kSeconds);
        v("_paused", _paused);
        v("_resumeIn", _resumeIn, platform::kSeconds);
        v("_scaleBefore", _scaleBefore);
        v("_quitArmed", _quitArmed);
    }
    template <class V>
    static void Methods(V& v) {
        v("Pause", &PauseMenu::Pause);
        v("Resume", &PauseMenu::Resume);
        v("ToModes", &PauseMenu::ToModes);
        v("ToCollection", &PauseMenu::ToCollection);
    }

  private:
    bool Holding() const { return _paused || _resumeIn > 0; }
    void Back();
    void CountDown();
    void HoldFrozen();
    void Let();
};

}  // namespace options
