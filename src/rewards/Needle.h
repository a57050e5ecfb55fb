#pragma once
// The prize wheel's fixed pointer: a trigger that, once armed with the wheel at rest, reads the tag of the
// first segment it meets and pays that prize on the wheel.
#include "platform/core/Component.h"

namespace rewards {

class Needle : public platform::Component {
  public:
    static inline platform::Ref<Needle> instance;
    /// A segment has been read for this spin.
    bool Stopped = false;
    /// Armed: the next segment met is read.
    bool Check = false;

    void Awake() override;
    void OnTriggerEnter2D(platform::SceneObject& other) override;

    void CheckScore();

    template <class V>
    void Fields(V& v) {
        v("Stopped", Stopped);
        v("Check", Check);
    }
    template <class V>
    static void Methods(V& v) {
        v("CheckScore", &Needle::CheckScore);
    }
};

}  // namespace rewards
