/*
 * Swaps one image between two sprites; Start must run before OnImage or OffImage, since it fetches
 * the image they change.
 */
#include "rewards/LuckyImage.h"

#include "platform/data/ComponentRegistry.h"

namespace rewards {

MUMBO_COMPONENT(LuckyImage);

void LuckyImage::Start() {
    img = gameObject().GetComponent<platform::Image>();
    img->sprite = spr[0];
}

void LuckyImage::OnImage() {
    img->sprite = spr[1];
}

void LuckyImage::OffImage() {
    img->sprite = spr[0];
}

}  // namespace rewards
