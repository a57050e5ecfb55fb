#pragma once
// One panel of the lucky board: an unlit and a lit look.
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

namespace rewards {

class LuckyImage : public platform::Component {
  public:
    using Needs = platform::Needs<platform::Image>;
    /// Element 0 the unlit look, element 1 the lit one.
    std::vector<platform::Sprite> spr;

  private:
    platform::Ref<platform::Image> img;

  public:
    void Start() override;

    void OnImage();
    void OffImage();

    template <class V>
    void Fields(V& v) {
        v("spr", spr);
        v("img", img);
    }
};

}  // namespace rewards
