#pragma once
// Keeps an extra out of a new player's way: its object shows only in level mode from the tenth
// completed level on. Decided once, on the first frame.
#include "platform/core/Component.h"

namespace progress {
class Storage;
}

namespace panels {

class EnableAfterLevel10 : public platform::Component {
  public:
    platform::Ref<progress::Storage> Storage;

    void Start() override;

    template <class V>
    void Fields(V& v) {
        v("Storage", Storage);
    }
};

}  // namespace panels
