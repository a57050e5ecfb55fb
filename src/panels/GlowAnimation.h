#pragma once
// A glow switch for an animated object: buttons and animation events bound in the scene turn it on and
// off, and every frame it is handed on to the object's animation controller as the flag "Glow".
#include "platform/core/Component.h"
#include "platform/ui/Animator.h"

namespace panels {

class GlowAnimation : public platform::Component {
  public:
    using Needs = platform::Needs<platform::Animator>;
    static inline platform::Ref<GlowAnimation> instance;

    void Awake() override;
    void Start() override;
    void Update() override;

    void StartGlow();
    void StopGlow();

    template <class V>
    void Fields(V& v) {
        v("anim", anim);
        v("Glow", Glow);
    }
    template <class V>
    static void Methods(V& v) {
        v("StartGlow", &GlowAnimation::StartGlow);
        v("StopGlow", &GlowAnimation::StopGlow);
    }

  private:
    platform::Ref<platform::Animator> anim;
    bool Glow = false;
};

}  // namespace panels
