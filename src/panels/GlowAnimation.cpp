/*
 * Keeps a flag that StartGlow and StopGlow set and Update copies to the animator, so a change
 * reaches the animation at the next Update.
 */
#include "panels/GlowAnimation.h"

#include "platform/data/ClassWide.h"
#include "platform/data/ComponentRegistry.h"

namespace panels {

MUMBO_COMPONENT(GlowAnimation);
MUMBO_CLASS_WIDE("GlowAnimation.instance", &GlowAnimation::instance);

void GlowAnimation::Awake() {
    Glow = false;
    // The last one to awake takes the class-wide reference.
    instance = this;
}

void GlowAnimation::Start() {
    anim = gameObject().GetComponent<platform::Animator>();
}

void GlowAnimation::Update() {
    anim->SetBool("Glow", Glow);
}

void GlowAnimation::StartGlow() {
    Glow = true;
}

void GlowAnimation::StopGlow() {
    Glow = false;
}

}  // namespace panels
