#pragma once
// The cash counter: counts up to the player's cash one step a frame, bigger steps for bigger gaps, with the
// money sound looping while it counts. A drop of the cash is shown at once. It keeps no money of its own.
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace rewards {

class CashUI : public platform::Component {
  public:
    using Needs = platform::Needs<platform::Text>;
    static inline platform::Ref<CashUI> Instance;

  private:
    platform::Ref<platform::Text> txt;
    /// The value shown.
    int Coins = 0;

  public:
    void Start() override;
    void Update() override;

    /// How far one frame moves the counter towards a cash `gap` above it: never past the cash.
    static int Step(int gap);

    template <class V>
    void Fields(V& v) {
        v("txt", txt);
        v("Coins", Coins);
    }
};

}  // namespace rewards
