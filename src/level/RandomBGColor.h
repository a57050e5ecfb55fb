#pragma once
// Gives a background sprite one of the designer's colours, drawn once when it is created.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/SpriteRenderer.h"

namespace level {

class RandomBGColor : public platform::Component {
  public:
    using Needs = platform::Needs<platform::SpriteRenderer>;
    std::vector<platform::Color> Colors;

    void Awake() override;

    template <class V>
    void Fields(V& v) {
        v("Colors", Colors);
    }
};

}  // namespace level
