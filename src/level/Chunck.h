#pragma once
// The root of a chunk template: two markers whose heights bound the band of generated launchers the
// chunk replaces once placed.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/data/FieldCodec.h"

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
    /// Both markers are set, and `High` lies above `Low`: the band between them is what the chunk clears.
    void CheckFields(platform::JsonFieldReader& r) const;
};

}  // namespace level
