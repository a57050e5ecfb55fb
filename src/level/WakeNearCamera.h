#pragma once
// Holds back the launchers under its object until the camera comes near: a chunk's volleys are fired for
// the player who reaches them, however long the way there took, instead of on clocks that started with
// the scene. Each launcher, once woken, follows its own rules from that moment (its delay, or the next
// release of the finger).
#include <vector>

#include "level/SpawnWallBalls.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/data/FieldCodec.h"

namespace level {

class WakeNearCamera : public platform::Component {
  public:
    /// The marker whose height counts: the top of the group.
    platform::Ref<platform::SceneObject> Top;
    /// How far above `Top` the middle of the view is when the launchers wake, in world units.
    float Distance = 12;

    template <class V>
    void Fields(V& v) {
        v("Top", Top);
        v("Distance", Distance, platform::kDistance);
    }
    void CheckFields(platform::JsonFieldReader& r) const;

    void Awake() override;
    void Update() override;

  private:
    std::vector<platform::Ref<SpawnWallBalls>> launchers_;
};

}  // namespace level
