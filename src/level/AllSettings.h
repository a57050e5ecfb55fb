#pragma once
// The level designer's tuning curves, evaluated at the play count: the shaft height and the number of
// launcher rows in level mode.
#include "platform/core/Component.h"
#include "platform/data/Curve.h"
#include "platform/data/FieldCodec.h"

namespace level {

class AllSettings : public platform::Component {
  public:
    platform::Curve StartPosition;
    platform::Curve AmountOfRingsOnSide;

    /// Five times the rows of an endless stretch: beyond it a shaft takes longer to build than to play,
    /// and a curve that runs away (1e30) is refused at load instead of placing launchers until memory
    /// runs out.
    static constexpr int kMostRows = 1000;

    template <class V>
    void Fields(V& v) {
        v("StartPosition", StartPosition, platform::kDistance);
        v("AmountOfRingsOnSide", AmountOfRingsOnSide);
    }
    void CheckFields(platform::JsonFieldReader& r) const;
};

}  // namespace level
