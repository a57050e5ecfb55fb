/*
 * Collects the finger and the keys for one frame and answers the game's questions about them. A
 * runner feeds presses, moves and keys into the InputState, BeginFrame settles whether the finger
 * is on the interface, the game reads through Input, and EndFrame clears what belonged to that
 * frame. `held`, `position` and `onField` carry over to the next one.
 */
#include "platform/core/Input.h"

#include "platform/core/World.h"

namespace platform {

namespace {
void Keep(InputState& in, InputState::Fed fed) {
    if (in.keepFed) in.fed.push_back(fed);
}
}  // namespace

void InputState::Press(Vector2 at) {
    Keep(*this, {Fed::Kind::Press, at});
    pointerUsed = true;
    Down(at);
}

void InputState::Move(Vector2 at) {
    // Only a move that takes a focus away changes what the game does: that one is kept for a replay.
    if (focusShown && !pointerUsed) Keep(*this, {Fed::Kind::PointerMoved, at});
    position = at;
    // Set after the test above has read it, so only the first move of a frame that takes the focus
    // away is kept.
    pointerUsed = true;
}

void InputState::PressOnField() {
    Keep(*this, {Fed::Kind::FieldPress, kFieldCentre});
    const bool was = held;
    Down(kFieldCentre);
    // A field press while the finger is already down does not turn that earlier press into one on
    // the field.
    if (!was) onField = true;
}

void InputState::Release(Vector2 at) {
    Keep(*this, {Fed::Kind::Release, at});
    position = at;
    // A release with no press before it moves the position but reports nothing.
    if (held) releasedThisFrame = true;
    held = false;
}

void InputState::PressKey(Key key) {
    Keep(*this, {Fed::Kind::Key, position, key});
    keyDown[static_cast<int>(key)] = true;
}

void InputState::LoseFocus() {
    Keep(*this, {Fed::Kind::FocusLost, position});
    focusLost = true;
}

void InputState::Down(Vector2 at) {
    position = at;
    // A second press while held only moves the position; the edge and `onField` belong to the
    // first.
    if (!held) {
        pressedThisFrame = true;
        onField = false;
    }
    held = true;
}

void InputState::BeginFrame() {
    fieldInPlay = false;
    // A release still belongs to the finger that was down this frame.
    const bool fingerDown = held || releasedThisFrame;
    // A press and release fed before the same frame leave `held` false, yet the spot is still
    // tested. Without a `hitTest` the answer is false.
    overInterface = fingerDown && !onField && hitTest && hitTest(position);
}

void InputState::EndFrame() {
    const int back = static_cast<int>(Key::Back);
    // The game must call UseKey before this point to keep a Back press from ending it.
    if (keyDown[back] && !keyUsed[back]) quitRequested = true;
    pressedThisFrame = false;
    releasedThisFrame = false;
    for (int k = 0; k < kKeyCount; ++k) keyDown[k] = keyUsed[k] = false;
    focusLost = false;
    pointerUsed = false;
    fed.clear();
}

namespace {
// The finger as game code sees it: none while the interface alone has it.
const InputState* GameFinger(int button) {
    const InputState& in = World::Current().input();
    // Only button 0 exists. The position, the keys and the interface test do not pass through
    // here, so they still answer while the interface alone has the finger.
    return button == 0 && !in.interfaceOnly ? &in : nullptr;
}
}  // namespace

bool Input::GetMouseButtonDown(int button) {
    const InputState* in = GameFinger(button);
    return in && in->pressedThisFrame;
}
bool Input::GetMouseButtonUp(int button) {
    const InputState* in = GameFinger(button);
    return in && in->releasedThisFrame;
}
bool Input::GetMouseButton(int button) {
    const InputState* in = GameFinger(button);
    return in && in->held;
}
Vector2 Input::mousePosition() {
    return World::Current().input().position;
}
bool Input::IsPointerOverGameObject(int pointerId) {
    return pointerId == 0 && World::Current().input().overInterface;
}

bool Input::GetKeyDown(Key key) {
    return World::Current().input().keyDown[static_cast<int>(key)];
}
void Input::UseKey(Key key) {
    World::Current().input().keyUsed[static_cast<int>(key)] = true;
}
bool Input::LostFocus() {
    return World::Current().input().focusLost;
}
void Input::SetInterfaceOnly(bool on) {
    World::Current().input().interfaceOnly = on;
}
void Input::Quit() {
    World::Current().input().quitRequested = true;
}
void Input::SetFieldInPlay() {
    World::Current().input().fieldInPlay = true;
}
bool Input::Away() {
    return World::Current().input().away;
}

}  // namespace platform
