#pragma once
// The lucky board's sensor: hovers above the middle of the view, where rising power-ups reach it, and
// lights the board up when one does.
#include "platform/core/Component.h"
#include "platform/ui/Animator.h"

namespace rewards {

class BingoCollider : public platform::Component {
  public:
    /// The board's controller, with its "LuckyHighlight" state.
    platform::Ref<platform::Animator> bingoboard;

    void Update() override;
    void PlayBingoBoard();

    template <class V>
    void Fields(V& v) {
        v("bingoboard", bingoboard);
    }
};

}  // namespace rewards
