#pragma once
// Which collision layers never meet, said in a scene: the pairs are set apart when the scene is created.
// A scene uses it for colliders that must see only their own kind, such as the pieces of an interface
// gadget drawn in the world, which the shaft's hazards and sensors fly through:
//   {"type": "CollisionRules", "fields": {"ignore": [{"a": "Wheel", "b": "Default"}]}}
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace platform {

struct LayerPair {
    std::string a;
    std::string b;

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("a", a);
        v("b", b);
    }
};

class CollisionRules : public Component {
  public:
    std::vector<LayerPair> ignore;

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("ignore", ignore);
    }

    /// Sets every pair apart in the world's physics (nothing without physics).
    void Awake() override;
};

}  // namespace platform
