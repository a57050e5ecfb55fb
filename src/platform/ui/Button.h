#pragma once
// A button on the interface canvas. A click is a press and a release both over the same interactable
// button; it calls the methods bound to it in the scene file, in order:
//     "onClick": [{"target": "Canvas/Popup", "component": "GuiHandler", "method": "ShowRestart"},
//                 {"target": "Settings", "component": "Settings", "method": "LoadLevel", "argument": 3}]
// The component and method are checked when the scene loads, so a misspelt binding stops the load with a
// message naming the field instead of a button that silently does nothing.
// A button can also show its state through the animator on its object: it plays `normalState` on its
// first frame and whenever it becomes interactable, `disabledState` likewise when it is not, so a scene can
// make a button glow, or call a method from that state, the moment the button can be pressed.
// Every click, however it came (a finger, a key, code), first plays the one click sound the game shares
// among its buttons, unless the button is marked silent.
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/FieldCodec.h"

namespace platform {

/// One method bound to a button: where it lives and what it is given.
struct ButtonBinding {
    std::string target;     // path of the object, as written in the scene file
    std::string component;  // registered component type name
    std::string method;     // bound method name (the component's Methods list)
    JsonValue argument;     // null for none, else an int, float, bool or text
    Ref<Component> receiver;
    const BoundMethod* call = nullptr;
};

class Button : public Component {
  public:
    /// A button that is not interactable takes taps (they do not reach the game) but does nothing, and
    /// looks dimmed.
    bool interactable = true;
    /// Multiplied into the colours of the button and everything under it, by state.
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    /// Clicks as the finger goes down on it, before the game sees the press (a pause button).
    bool clickOnPress = false;
    std::vector<ButtonBinding> onClick;
    /// Animator states played as the button becomes interactable or not; empty: none.
    std::string normalState;
    std::string disabledState;
    /// Leaves the shared click out: for a button that makes a sound of its own, or none on purpose.
    bool silent = false;

    /// The click every button plays as it is clicked; the game hands over its source (the sound hub's),
    /// and a source that has gone with its scene plays nothing.
    static inline Ref<AudioSource> sharedClick;

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("interactable", interactable);
        v("normalColor", normalColor);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
        v("clickOnPress", clickOnPress);
        v("onClick", onClick);
        v("normalState", normalState);
        v("disabledState", disabledState);
        v("silent", silent);
    }

    void Start() override;
    /// Plays the state of a change of `interactable`.
    void Update() override;

    /// Binds a method of a live component by its registered name; throws AssetError when the component's
    /// type has no such method.
    static ButtonBinding Bind(Component& receiver, const std::string& method);
    /// The same for a method taking one argument, given here as the scene file would.
    static ButtonBinding Bind(Component& receiver, const std::string& method, const nlohmann::json& argument);
    /// Code-side listeners, called after the bindings.
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

    /// Whether a click would do anything now.
    bool IsClickable() const { return interactable && isActiveAndEnabled(); }
    /// Plays the shared click, then runs every binding and listener. A binding whose target has gone, or
    /// whose argument does not suit its method, is skipped with one line on stderr.
    void Click();
    /// The colour that the button's state multiplies into what it draws.
    Color StateTint() const;

    /// Set by the canvas while the finger that went down on this button is still down.
    bool pressed() const { return pressed_; }
    /// Marks the button pressed (drawn in its pressed tint) or let go; the canvas does it.
    void SetPressed(bool on) { pressed_ = on; }

  private:
    void Run(const ButtonBinding& binding) const;
    void PlayState();
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
    bool shownInteractable_ = false;  // the state last played
};

/// {"target": path, "component": type, "method": name, "argument": optional value}.
template <>
struct FieldCodec<ButtonBinding> {
    static void Read(const nlohmann::json& j, ButtonBinding& v, JsonFieldReader& r);
    static nlohmann::json Write(const ButtonBinding& v, JsonFieldWriter&);
};

}  // namespace platform
