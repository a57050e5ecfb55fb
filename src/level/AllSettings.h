#pragma once
// The level designer's tuning curves, evaluated at the play count: the shaft height and the number of
// launcher rows in level mode.
#include "platform/core/Component.h"
#include "platform/data/Curve.h"

namespace level {

class AllSettings : public platform::Component {
  public:
    platform::Curve StartPosition;
    platform::Curve AmountOfRingsOnSide;

    template <class V>
    void Fields(V& v) {
        v("StartPosition", StartPosition);
        v("AmountOfRingsOnSide", AmountOfRingsOnSide);
    }
};

}  // namespace level
