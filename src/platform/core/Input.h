#pragma once
// The finger: the primary pointer's presses and releases during this frame and its position.
// Positions are in reference pixels of the 540 x 960 canvas, origin top left, y down.
#include <functional>

#include "platform/core/Math.h"

namespace platform {

struct InputState {
    bool held = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    Vector2 position{270, 480};
    /// The finger is down on the interface: a pointer that only rests over a button (a mouse) is not.
    bool overInterface = false;
    /// The last press was a tap on the play field (Space): it never lands on the interface.
    bool onField = false;
    /// Asked once per frame: is the pointer over an interface element that takes hits?
    std::function<bool(Vector2)> hitTest;

    /// Where a tap on the play field lands: the middle of the canvas.
    static constexpr Vector2 kFieldCentre{270, 480};

    // Fed by the runners before a frame.
    void Press(Vector2 at);
    /// A press on the play field whatever lies under the pointer.
    void PressOnField();
    void Release(Vector2 at);
    void Move(Vector2 at) { position = at; }
    void BeginFrame();  // step 1 of the frame
    void EndFrame();    // clears the per-frame edges
};

struct Input {
    static constexpr float kReferenceWidth = 540;
    static constexpr float kReferenceHeight = 960;
    /// The primary button went down during this frame.
    static bool GetMouseButtonDown(int button = 0);
    /// The primary button went up during this frame.
    static bool GetMouseButtonUp(int button = 0);
    static bool GetMouseButton(int button = 0);
    static Vector2 mousePosition();
    /// Whether the pointer with this id is over an interface element.
    static bool IsPointerOverGameObject(int pointerId = 0);
};

}  // namespace platform
