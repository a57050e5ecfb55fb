#pragma once
// A background layer that moves by a share of the camera's movement, drawn behind everything at depth 20.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/FieldRange.h"

namespace run {

class Paralax : public platform::Component {
  public:
    /// The main camera.
    platform::Ref<platform::SceneObject> Camera;
    /// Share of the camera's movement the layer follows.
    float ParalaxPower = 0.4f;

    void Awake() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("Camera", Camera);
        v("ParalaxPower", ParalaxPower, platform::kSignedFactor);
        v("StartPos", StartPos, platform::kCoordinate);
        v("StartParalxPos", StartParalxPos, platform::kCoordinate);
        v("_update", _update);
    }

  private:
    platform::Vector3 StartPos;
    platform::Vector3 StartParalxPos;
    bool _update = false;
};

}  // namespace run
