#pragma once
// The multiplier label: "x" and the player's cash multiplier.
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace rewards {

class Multiplier : public platform::Component {
  private:
    platform::Ref<platform::Text> txt;

  public:
    using Needs = platform::Needs<platform::Text>;
    void Awake() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("txt", txt);
    }
};

}  // namespace rewards
