/*
 * Start hands the motion to one tween: from x 1 with Distance 2, it swings between 1 and 3.
 */
#include "app/demo/YoyoMover.h"

#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/tween/Tween.h"

namespace demo {

MUMBO_COMPONENT(YoyoMover);

void YoyoMover::Start() {
    platform::Transform& t = transform();
    platform::tween::LocalMoveX(t, t.localPosition.x + Distance, Duration)
        .SetLoops(-1, platform::LoopType::Yoyo);
}

}  // namespace demo
