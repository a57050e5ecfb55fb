#pragma once
// What the wheel just paid, written large over it at the pay moment, in front of the celebration: "+500"
// (the cash the prize added, the multiplier in it) with its "Win" animation, a loss ("-120" when bankrupt
// halves the cash) or nothing won ("+0") with its "Loss" one.
#include "platform/core/Component.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Animator.h"

namespace rewards {

class PrizeLabel : public platform::Component {
  public:
    platform::Ref<platform::TextRenderer> txt;
    platform::Ref<platform::Animator> anim;

    /// The cash a prize changed, from what it was before to what it is now.
    void Show(int cashBefore, int cashAfter);

    template <class V>
    void Fields(V& v) {
        v("txt", txt);
        v("anim", anim);
    }
};

}  // namespace rewards
