#include "platform/core/Input.h"

#include "platform/core/World.h"

namespace platform {

void InputState::Press(Vector2 at) {
    position = at;
    if (!held) {
        pressedThisFrame = true;
        onField = false;
    }
    held = true;
}

void InputState::PressOnField() {
    const bool was = held;
    Press(kFieldCentre);
    if (!was) onField = true;
}

void InputState::Release(Vector2 at) {
    position = at;
    if (held) releasedThisFrame = true;
    held = false;
}

void InputState::BeginFrame() {
    // A release still belongs to the finger that was down this frame.
    const bool fingerDown = held || releasedThisFrame;
    overInterface = fingerDown && !onField && hitTest && hitTest(position);
}

void InputState::EndFrame() {
    pressedThisFrame = false;
    releasedThisFrame = false;
}

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && World::Current().input().pressedThisFrame;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && World::Current().input().releasedThisFrame;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && World::Current().input().held;
}
Vector2 Input::mousePosition() {
    return World::Current().input().position;
}
bool Input::IsPointerOverGameObject(int pointerId) {
    return pointerId == 0 && World::Current().input().overInterface;
}

}  // namespace platform
