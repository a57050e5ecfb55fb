#pragma once
// The root of a chunk template: two markers whose heights bound the band of generated launchers the
// chunk replaces once placed.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace level {

class Chunck : public platform::Component {
  public:
    platform::Ref<platform::SceneObject> High;
    platform::Ref<platform::SceneObject> Low;

    template <class V>
    void Fields(V& v) {
        v("High", High);
        v("Low", Low);
    }
};

}  // namespace level
