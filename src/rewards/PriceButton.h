#pragma once
// The Wheel Up button's label: shows the price of doubling the multiplier and lets the button be pressed
// once the cash has reached it. Pressing doubles the multiplier; the price is a threshold, not a charge.
#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace rewards {

class PriceButton : public platform::Component {
  public:
    using Needs = platform::Needs<platform::Text>;
    platform::Ref<platform::Button> btn;

  private:
    platform::Ref<platform::Text> txt;
    /// Multiplier × 1250, worked out every frame.
    int Price = 0;

  public:
    void Start() override;
    void Update() override;

    void BuyDouble();

    template <class V>
    void Fields(V& v) {
        v("btn", btn);
        v("txt", txt);
        v("Price", Price);
    }
    template <class V>
    static void Methods(V& v) {
        v("BuyDouble", &PriceButton::BuyDouble);
    }
};

}  // namespace rewards
