#pragma once
// Keeps an interface panel shown exactly while another object is active: the "next level" panel comes
// up with the finish's celebration, without the finish knowing about the interface.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace ui {

class ShowWithObject : public platform::Component {
  public:
    platform::Ref<platform::SceneObject> Source;
    platform::Ref<platform::SceneObject> Panel;

    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("Source", Source);
        v("Panel", Panel);
    }
};

}  // namespace ui
