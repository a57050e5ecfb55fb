#pragma once
// The prize wheel. For now only the spins it is owed; the wheel itself comes later.
#include "platform/core/Component.h"

namespace rewards {

class Spinner : public platform::Component {
  public:
    static inline platform::Ref<Spinner> instance;
    /// Spins owed to the player: one per finished level.
    int NumberOfSpins = 0;

    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("NumberOfSpins", NumberOfSpins);
    }
};

}  // namespace rewards
