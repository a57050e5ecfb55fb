#pragma once
// One instruction at a time: its objects wait while another is still shown, and come up once it has gone
// (the tap hint, "TAP TO BOUNCE", waits for the start card's "TAP TO DROP" to go as the ball falls).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace panels {

class ShowOnceGone : public platform::Component {
  public:
    platform::Ref<platform::SceneObject> Gone;
    std::vector<platform::Ref<platform::SceneObject>> Show;

    void OnEnable() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("Gone", Gone);
        v("Show", Show);
    }
};

}  // namespace panels
