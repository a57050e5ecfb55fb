#pragma once
// A small animation controller. Its states are recipes of timed steps written in the scene file; a state
// plays on scaled time, once or looping, and boolean flags move between states through transitions:
//
//   {"type": "Animator", "fields": {
//     "default": "Idle",
//     "states": [
//       {"name": "Idle", "loop": true, "steps": [
//         {"do": "scale", "to": 1.1, "duration": 0.5, "ease": "InOutSine"},
//         {"do": "scale", "to": 1, "duration": 0.5, "delay": 0.5, "ease": "InOutSine"}]},
//       {"name": "PlayerDie", "steps": [
//         {"do": "scale", "target": "Img", "to": [0, 0], "duration": 0.3, "ease": "InBack"},
//         {"do": "alpha", "target": "Img", "to": 0, "duration": 0.3},
//         {"do": "active", "target": "Img", "to": false, "delay": 0.3},
//         {"do": "call", "component": "MainBall", "method": "LampAnim", "delay": 0.1}]}],
//     "transitions": [
//       {"from": "Idle", "to": "Glow", "when": {"Glow": true}},
//       {"from": "PlayerTap", "to": "Idle"}]}}
//
// A step: "do" is one of
//   move    local position to [x, y] or [x, y, z] ([x, y] keeps the depth)
//   scale   local scale to a number (uniform), [x, y] (keeps z) or [x, y, z]
//   rotate  local rotation to degrees
//   color   a colour property of a component to a colour
//   alpha   the alpha of a colour property to a number
//   float   a number property of a component to a number
//   active  sets an object active or inactive (true or false)
//   call    a method bound by name on a component (an animation event), with an optional "argument".
// "target" names a child path ("" or absent: the animator's own object); "delay" is when the step starts
// within the state; "duration", "ease" (default OutQuad) and "relative" (the value is added to where it
// stands when the step starts) shape the tween steps. For color, alpha and float, "component" names the
// component type (absent: the first on the target with the property) and "property" its name (default
// "color"); a component offers properties through IAnimatable, or else through its designer fields.
//
// A transition goes from a state ("*" or absent: any state) to another when every flag in "when" has the
// given value; with no "when", when the state it leaves has finished its recipe.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/FieldCodec.h"
#include "platform/tween/Tween.h"

namespace platform {

/// Named values a component lets recipes animate, for components that want to be quicker or choosier than
/// going through their designer fields. Each returns false for a name it does not have.
class IAnimatable {
  public:
    virtual ~IAnimatable() = default;
    /// Reads a named float into `value`.
    virtual bool GetAnimatedFloat(std::string_view /*property*/, float& /*value*/) const { return false; }
    /// Writes a named float.
    virtual bool SetAnimatedFloat(std::string_view /*property*/, float /*value*/) { return false; }
    /// Reads a named colour into `value`.
    virtual bool GetAnimatedColor(std::string_view /*property*/, Color& /*value*/) const { return false; }
    /// Writes a named colour.
    virtual bool SetAnimatedColor(std::string_view /*property*/, Color /*value*/) { return false; }
};

/// A value as written in the scene file, made sense of by the step that knows what it has to be.
struct AnimatorValue {
    JsonValue json;
};

/// Any JSON value, kept as written.
template <>
struct FieldCodec<AnimatorValue> {
    static void Read(const nlohmann::json& j, AnimatorValue& v, JsonFieldReader&);
    static nlohmann::json Write(const AnimatorValue& v, JsonFieldWriter&);
};

struct AnimatorStep {
    enum class Op : std::uint8_t { Move, Scale, Rotate, Color, Alpha, Float, Active, Call };

    // As written.
    std::string kind;
    std::string target;
    AnimatorValue to;
    bool relative = false;
    float duration = 0;
    float delay = 0;
    std::string ease;
    std::string component;
    std::string property;
    std::string method;
    AnimatorValue argument;

    // Made ready when read.
    Op op = Op::Move;
    Vector3 vector;
    int vectorSize = 3;
    Color color;
    float number = 0;
    bool flag = false;
    Ease easing = Ease::OutQuad;
    const ComponentType* componentType = nullptr;

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("do", kind);
        v("target", target);
        v("to", to);
        v("relative", relative);
        v("duration", duration, kSeconds);
        v("delay", delay, kSeconds);
        v("ease", ease);
        v("component", component);
        v("property", property);
        v("method", method);
        v("argument", argument);
    }
};

struct AnimatorState {
    std::string name;
    bool loop = false;
    std::vector<AnimatorStep> steps;

    /// Seconds until its last step ends.
    double Length() const;

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("loop", loop);
        v("steps", steps);
    }
};

/// Reads a state and makes its steps ready, failing with the state's name and the step's number.
template <>
struct FieldCodec<AnimatorState> {
    static void Read(const nlohmann::json& j, AnimatorState& v, JsonFieldReader& r);
    static nlohmann::json Write(const AnimatorState& v, JsonFieldWriter&);
};

/// Flag name to the value it must have: {"Glow": true}.
struct AnimatorConditions {
    std::vector<std::pair<std::string, bool>> flags;
};

/// {"Flag": true, ...}.
template <>
struct FieldCodec<AnimatorConditions> {
    static void Read(const nlohmann::json& j, AnimatorConditions& v, JsonFieldReader& r);
    static nlohmann::json Write(const AnimatorConditions& v, JsonFieldWriter&);
};

struct AnimatorTransition {
    std::string from;
    std::string to;
    AnimatorConditions when;

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("from", from);
        v("to", to);
        v("when", when);
    }
};

class Animator : public Component {
  public:
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    /// Plays a state from wherever things stand now. The state already current goes on undisturbed, even
    /// when it has finished (the ball asks for "PlayerDown" every frame while it falls); to play a one-shot
    /// state again, give it a transition back out. An unknown name is noted once on stderr and ignored.
    void Play(const std::string& state);
    /// Sets a named flag, which the state transitions test.
    void SetBool(const std::string& flag, bool value);
    /// False for a flag never set.
    bool GetBool(const std::string& flag) const;
    /// The current state's name, "" before the first.
    const std::string& CurrentState() const;
    /// Whether the current state's recipe is still playing (a looping one always is).
    bool IsPlaying() const { return running_.IsActive(); }

    /// Enabling enters the default state; disabling stops the recipe where it stands.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// Takes the first transition whose conditions hold.
    void Update() override;

    /// Buttons and animation events may play a state by name.
    template <class V>
    static void Methods(V& v) {
        v("Play", &Animator::Play);
    }

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("default", defaultState);
        v("states", states);
        v("transitions", transitions);
        if constexpr (std::is_same_v<V, JsonFieldReader>) CheckStateNames(v);
    }

  private:
    int Find(std::string_view name) const;
    void Enter(int state);
    void Stop();
    void AddStep(Sequence& sequence, int state, int step);
    Tween MakeTween(const AnimatorStep& step, Transform& target);
    void Call(int state, int step);
    Transform* Resolve(const std::string& path);
    void NoteOnce(const std::string& message);
    void CheckStateNames(JsonFieldReader& r) const;

    std::map<std::string, bool, std::less<>> flags_;
    int current_ = -1;
    bool finished_ = false;
    Sequence running_;
    std::set<std::string> noted_;
};

}  // namespace platform
