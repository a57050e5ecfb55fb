#pragma once
// The finish at the bottom of the shaft (level mode only): stops the ball, counts the level and owes the
// prize wheel a spin a second later.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/render/ParticleSystem.h"

namespace progress {
class Storage;
}

namespace run {

class EndLevel : public platform::Component {
  public:
    platform::Ref<progress::Storage> Storage;
    /// Its object is switched on at the finish.
    platform::Ref<platform::ParticleSystem> FinishEffect;
    /// The finish's own parent; endless runs have no finish.
    platform::Ref<platform::SceneObject> Parent;

    void OnEnable() override;
    void OnTriggerEnter2D(platform::SceneObject& other) override;

    template <class V>
    void Fields(V& v) {
        v("Storage", Storage);
        v("FinishEffect", FinishEffect);
        v("Parent", Parent);
    }

  private:
    platform::Routine Win_Delay();
};

}  // namespace run
