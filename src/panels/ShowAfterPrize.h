#pragma once
// The finish screen's order: once the level is finished the in-run hints go, the prize wheel spins and
// pays, and only a moment after the spin owed is counted off does the panel come up (NEXT LEVEL and what
// follows it), so a tap can never throw the prize away. Until then the pause panel's ways out of the scene
// wait too, dimmed with a note saying why: leaving would lose the spin owed.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/data/FieldRange.h"
#include "platform/ui/Button.h"

namespace panels {

class ShowAfterPrize : public platform::Component {
  public:
    /// Active once the level is finished (the finish's celebration).
    platform::Ref<platform::SceneObject> Finished;
    /// In-run hints and buttons hidden from the finish on.
    std::vector<platform::Ref<platform::SceneObject>> Hide;
    /// Shown after the prize.
    platform::Ref<platform::SceneObject> Panel;
    /// Seconds between the prize being counted off and the panel.
    float Delay = 0.8f;
    /// Buttons that leave the scene (the pause panel's), held from the finish until the prize is paid.
    std::vector<platform::Ref<platform::Button>> Leaving;
    /// Shown while they are held: the reason.
    platform::Ref<platform::SceneObject> LeavingNote;

    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("Finished", Finished);
        v("Hide", Hide);
        v("Panel", Panel);
        v("Delay", Delay, platform::kSeconds);
        v("Leaving", Leaving);
        v("LeavingNote", LeavingNote);
        v("owed", owed);
        v("paid", paid);
    }

  private:
    void ShowPanel();
    void HoldLeaving(bool hold);

    /// The wheel has been owed a spin since the finish.
    bool owed = false;
    bool paid = false;
};

}  // namespace panels
