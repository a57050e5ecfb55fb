#pragma once
// The finger: the primary pointer's presses and releases during this frame and its position.
// Positions are in reference pixels of the 540 x 960 canvas, origin top left, y down.
#include <functional>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

/// Keys with a meaning of their own beside the finger: P pauses, Esc goes back (and quits when nothing
/// in the game takes it); the others move the interface's focus (arrows, Tab, Shift+Tab) and click the
/// focused button (Enter). A game controller's buttons arrive as these keys.
enum class Key { Pause, Back, Up, Down, Left, Right, Next, Previous, Activate };
constexpr int kKeyCount = 9;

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

    /// Keys that went down during this frame, and whether the game took them.
    bool keyDown[kKeyCount] = {};
    bool keyUsed[kKeyCount] = {};
    /// The game lost the player during this frame: the focus went, the window was minimised, or the
    /// platform is suspending the game.
    bool focusLost = false;
    /// While set the game sees no finger and the interface still does: a pause panel over a frozen run.
    bool interfaceOnly = false;
    /// The player is away: the window has no focus, is minimised or hidden (set by the window's runner).
    bool away = false;
    /// The interface shows a focused button (Focus.h): Space and a controller's A click it rather than
    /// tap the field, unless the run is in play.
    bool focusShown = false;
    /// Set by the run during each frame its field is in play (cleared as a frame begins): Space stays the
    /// tap on the field even while a focus shows.
    bool fieldInPlay = false;
    /// The pointer was moved or pressed during this frame (a tap on the field by a key is not the pointer).
    bool pointerUsed = false;
    /// The game asked to end, or an Esc went untaken: the runner stops after this frame.
    bool quitRequested = false;

    /// One piece of input as a runner fed it, kept for a recording of the session.
    struct Fed {
        enum class Kind { Press, FieldPress, Release, Key, FocusLost, PointerMoved } kind;
        Vector2 at;
        Key key = Key::Pause;
    };
    /// While set, what is fed before a frame is kept in `fed` until the frame ends.
    bool keepFed = false;
    std::vector<Fed> fed;

    /// Where a tap on the play field lands: the middle of the canvas.
    static constexpr Vector2 kFieldCentre{270, 480};

    // Fed by the runners before a frame.
    /// A press at a point of the reference canvas (pixels, origin top left).
    void Press(Vector2 at);
    /// A press on the play field whatever lies under the pointer.
    void PressOnField();
    /// The press ends at a point of the reference canvas.
    void Release(Vector2 at);
    /// The pointer rests at a point of the reference canvas, pressed or not. A move takes over from the
    /// keys, so a shown focus goes.
    void Move(Vector2 at);
    /// A key went down (P, Esc, the focus keys).
    void PressKey(Key key);
    /// The game lost the player: the window lost its focus, was minimised, or the platform suspends it.
    void LoseFocus();
    void BeginFrame();  // step 1 of the frame
    void EndFrame();    // an untaken Esc asks to quit; clears the per-frame edges

  private:
    void Down(Vector2 at);
};

struct Input {
    static constexpr float kReferenceWidth = 540;
    static constexpr float kReferenceHeight = 960;
    /// The primary button went down during this frame.
    static bool GetMouseButtonDown(int button = 0);
    /// The primary button went up during this frame.
    static bool GetMouseButtonUp(int button = 0);
    /// The primary button is down now.
    static bool GetMouseButton(int button = 0);
    /// Where the pointer is, in pixels of the reference canvas (origin top left).
    static Vector2 mousePosition();
    /// Whether the pointer with this id is down on an interface element.
    static bool IsPointerOverGameObject(int pointerId = 0);

    /// The key went down during this frame.
    static bool GetKeyDown(Key key);
    /// Takes this frame's press of the key for the caller: a taken Esc does not quit.
    static void UseKey(Key key);
    /// The game lost the player during this frame (focus lost, minimised, suspended).
    static bool LostFocus();
    /// While on, game code sees no presses, releases or holds; the interface still does.
    static void SetInterfaceOnly(bool on);
    /// Ends the game after this frame.
    static void Quit();
    /// The run's field is in play this frame (see InputState::fieldInPlay).
    static void SetFieldInPlay();
    /// The player is away (no focus, minimised, hidden).
    static bool Away();
};

}  // namespace platform
