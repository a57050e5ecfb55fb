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
    bool overInterface = false;
    /// Asked once per frame: is the pointer over an interface element that takes hits?
    std::function<bool(Vector2)> hitTest;

    // Fed by the runners before a frame.
    void Press(Vector2 at);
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
