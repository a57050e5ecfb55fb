#pragma once
// Hides a target when its holder is shown and brings it back one second of real time later: the rescue
// offer's "no thanks" waits a moment, so a tap meant for the game does not throw the offer away. Works
// while the run is frozen; a second showing within the second starts the wait again.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace panels {

class EnableAfterSec : public platform::Component {
  public:
    /// Shown one second after the holder was enabled.
    platform::Ref<platform::SceneObject> Enable;

    void OnEnable() override;

    template <class V>
    void Fields(V& v) {
        v("Enable", Enable);
    }
};

}  // namespace panels
