#pragma once
// The best label: the highest cash the player has reached.
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace rewards {

class Best : public platform::Component {
  private:
    platform::Ref<platform::Text> txt;

  public:
    using Needs = platform::Needs<platform::Text>;
    void Start() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("txt", txt);
    }
};

}  // namespace rewards
