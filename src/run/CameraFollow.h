#pragma once
// Eases the main camera after the ball while the ball is above the lowest marker, and shakes it once when
// the ball dies. The camera package's driver is on only while the camera follows.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/data/FieldRange.h"

namespace run {

class CameraFollow : public platform::Component {
  public:
    /// The ball.
    platform::Ref<platform::SceneObject> _follow;
    /// Share of the remaining gap closed per second.
    float Speed = 2;

  private:
    float startZ = 0;

  public:
    /// The camera follows only while the ball is above this marker.
    platform::Ref<platform::SceneObject> LowestPos;

  private:
    bool _ignore = false;
    /// Whether the camera has been put on the ball yet; the first frame does it without easing.
    bool _placed = false;

  public:
    void OnEnable() override;
    void Update() override;
    /// 0.3 s of shake; the camera ends exactly where it began and follows again.
    void Shake();
    /// The farthest the shake takes the camera from where it stood.
    static constexpr float kShakeStrength = 1;

    template <class V>
    void Fields(V& v) {
        v("_follow", _follow);
        v("Speed", Speed, platform::kFactor);
        v("startZ", startZ, platform::kCoordinate);
        v("LowestPos", LowestPos);
        v("_ignore", _ignore);
        v("_placed", _placed);
    }
};

}  // namespace run
