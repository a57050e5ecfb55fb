/*
 * Follows the main camera's height each frame while keeping its own x; the highlight it plays pays
 * nothing.
 */
#include "rewards/BingoCollider.h"

#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/render/Camera.h"

namespace rewards {

MUMBO_COMPONENT(BingoCollider);

namespace {
constexpr float kAboveCamera = 2;
}

void BingoCollider::Update() {
    const float cameraY = platform::Camera::main->transform().position().y;
    // With the camera at y 10 the sensor sits at 12.
    transform().SetPosition({transform().position().x, cameraY + kAboveCamera, 0});
}

void BingoCollider::PlayBingoBoard() {
    bingoboard->Play("LuckyHighlight");
}

}  // namespace rewards
