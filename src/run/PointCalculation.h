#pragma once
// Points for depth: every world unit the ball gets below its lowest point so far earns 10. The running
// totals, one per mode, outlive scene loads until a restart after a death; the best of each mode is kept in
// the preference store.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/FieldRange.h"

namespace level {
class GenerateLevel;
}

namespace run {

class GuiHandler;
class MainBall;

class PointCalculation : public platform::Component {
  public:
    platform::Ref<run::GuiHandler> GuiHandler;
    platform::Ref<run::MainBall> Ball;
    platform::Ref<level::GenerateLevel> GenerateLevel;

  private:
    platform::Vector3 _lastPosition;
    platform::Vector3 _startPosition;

  public:
    static inline float TotalPoints = 0;
    static inline float TotalPointsEndless = 0;

    void Start() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("GuiHandler", GuiHandler);
        v("Ball", Ball);
        v("GenerateLevel", GenerateLevel);
        v("_lastPosition", _lastPosition, platform::kCoordinate);
        v("_startPosition", _startPosition, platform::kCoordinate);
    }

  private:
    void IncreaseByDistance(float distance);
    /// Takes a tenth off the current mode's total once the ball is more than a unit below its start.
    void DecreaseByTouch();
};

}  // namespace run
