/*
 * Maps points between world units and reference canvas pixels, using one scale and the camera's
 * position both ways.
 */
#include "platform/render/Camera.h"

#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/render/RenderContext.h"

namespace platform {

MUMBO_COMPONENT(Camera);

Ref<Camera> Camera::main;

void Camera::Awake() {
    main = this;
}

float Camera::PixelsPerUnit() const {
    // The floor keeps a zero or negative size from dividing by zero or mirroring the view.
    const float half = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    return Letterbox::kReferenceHeight / 2 / half;
}

Vector2 Camera::WorldToScreen(Vector3 world) const {
    const Vector3 eye = transform().position();
    const float k = PixelsPerUnit();
    // Y flips: at size 9, a point 9 units above the eye lands on row 480 - 9 * 53.33 = 0.
    return {Letterbox::kReferenceWidth / 2 + (world.x - eye.x) * k,
            Letterbox::kReferenceHeight / 2 - (world.y - eye.y) * k};
}

Vector3 Camera::ScreenToWorld(Vector2 screen) const {
    const Vector3 eye = transform().position();
    const float k = PixelsPerUnit();
    return {eye.x + (screen.x - Letterbox::kReferenceWidth / 2) / k,
            eye.y - (screen.y - Letterbox::kReferenceHeight / 2) / k, 0};
}

}  // namespace platform
