/*
 * Reads animation states from JSON, checks them while loading, and plays them as tween sequences
 * on an object and its children. Reading a state runs Prepare over its steps, turning what was
 * written into the ready values (op, vector, colour, component type) that playing relies on. Enter
 * then builds one sequence for the state, with tweens and callbacks inserted at the steps' delays.
 * Its completion sets finished_, which Update tests along with the flags to pick the next state.
 * Colour and number steps reach other components through Property. Mistakes found on loading are
 * errors; a target or property missing in play is noted once and its step skipped.
 */
#include "platform/ui/Animator.h"

#include <algorithm>
#include <iostream>
#include <optional>

#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"

namespace platform {

// Kept raw because what "to" must be depends on the step's "do"; PrepareValue interprets it once
// that is known.
void FieldCodec<AnimatorValue>::Read(const nlohmann::json& j, AnimatorValue& v, JsonFieldReader&) {
    v.json = j;
}

nlohmann::json FieldCodec<AnimatorValue>::Write(const AnimatorValue& v, JsonFieldWriter&) {
    return v.json.get();
}

MUMBO_COMPONENT(Animator);

namespace {
using Op = AnimatorStep::Op;

// ---- Recipes as written -------------------------------------------------------------------------

/// A value read with the engine's own codec, or nothing when it does not fit.
template <class T>
std::optional<T> TryRead(const nlohmann::json& j) {
    // The codec takes its value from `j`; this empty object is here only because a reader has to
    // be built over something.
    static const nlohmann::json none = nlohmann::json::object();
    FieldContext scratch;
    JsonFieldReader reader(none, scratch);
    T value{};
    // Both kinds of failure become an empty result, so that the caller can word the message for
    // its own step.
    try {
        FieldCodec<T>::Read(j, value, reader);
    } catch (const AssetError&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    return value;
}

struct OpName {
    const char* name;
    Op op;
};
// The spellings "do" accepts, matched exactly: "Move" is refused.
constexpr OpName kOps[] = {{"move", Op::Move},     {"scale", Op::Scale}, {"rotate", Op::Rotate},
                           {"color", Op::Color},   {"alpha", Op::Alpha}, {"float", Op::Float},
                           {"active", Op::Active}, {"call", Op::Call}};

// Active and call steps happen at one instant, so Length ignores any duration written on them.
bool IsTween(Op op) {
    return op != Op::Active && op != Op::Call;
}

/// What is wrong with the step's "to" for its kind, or "".
std::string PrepareValue(AnimatorStep& s) {
    const nlohmann::json& to = s.to.json.get();
    switch (s.op) {
        case Op::Move:
        case Op::Scale: {
            // A plain number scales all axes. vectorSize keeps its default of 3, so MakeTween does
            // not put the current z back over the uniform value.
            if (s.op == Op::Scale && to.is_number()) {
                const std::optional<float> scale = FiniteFloat(to);
                if (!scale) return "\"to\" must be a finite number within ±3.4e38";
                s.vector = Vector3::Uniform(*scale);
                return "";
            }
            const auto v = TryRead<Vector3>(to);
            if (!v)
                return s.op == Op::Move ? "\"to\" must be [x, y] or [x, y, z]"
                                        : "\"to\" must be a number, [x, y] or [x, y, z]";
            s.vector = *v;
            // The count as written: 2 tells MakeTween to fill z from the target, 3 means z was
            // given.
            s.vectorSize = static_cast<int>(to.size());
            return "";
        }
        case Op::Rotate:
        case Op::Alpha:
        case Op::Float:
            if (!to.is_number()) return "\"to\" must be a number";
            if (!FiniteFloat(to)) return "\"to\" must be a finite number within ±3.4e38";
            s.number = *FiniteFloat(to);
            // Only float insists on a property; alpha and color fall back to "color" in MakeTween.
            return s.op == Op::Float && s.property.empty() ? "a float step needs a \"property\"" : "";
        case Op::Color: {
            const auto c = TryRead<Color>(to);
            if (!c) return "\"to\" must be a colour: [r, g, b], [r, g, b, a] in 0..1 or \"#rrggbb\"";
            s.color = *c;
            return "";
        }
        case Op::Active:
            if (!to.is_boolean()) return "\"to\" must be true or false";
            s.flag = to.get<bool>();
            return "";
        case Op::Call:
            if (s.method.empty()) return "a call step needs a \"method\"";
            // Without a "component" the method cannot be checked here, as any component on the
            // target may supply it; Call searches for it when the step fires.
            if (s.componentType && !s.componentType->FindMethod(s.method))
                return "\"" + s.component + "\" has no bound method \"" + s.method + "\"";
            return "";
    }
    return "";
}

/// What a tween's "to" may be, by what it moves; nullptr for a colour (its own codec holds it to 0..1).
const FieldRange* RangeOf(Op op) {
    // Limits for move and float steps: a move to [200000, 0] is refused, since 200000 exceeds 1e5.
    static constexpr FieldRange kPlace{-1e5, 1e5, false, "a position"};
    static constexpr FieldRange kNumber{-1e6, 1e6, false, "a number"};
    switch (op) {
        case Op::Move:
            return &kPlace;
        case Op::Scale:
            return &kSignedFactor;
        case Op::Rotate:
            return &kDegrees;
        case Op::Alpha:
            return &kFraction;
        case Op::Float:
            return &kNumber;
        default:
            return nullptr;
    }
}

/// Why the step's "to" lies outside what its kind may be, or "".
std::string OutOfRange(const AnimatorStep& s) {
    // Color, active and call have no numeric range here; PrepareValue has already checked their
    // form.
    const FieldRange* range = RangeOf(s.op);
    if (!range) return "";
    const auto outside = s.op == Op::Move || s.op == Op::Scale ? OutsideRange(s.vector, *range)
                                                               : OutsideRange(s.number, *range);
    return outside ? "\"to\": " + *outside : "";
}

/// What is wrong with the step, or "".
std::string Prepare(AnimatorStep& s) {
    // The order below matters. PrepareValue switches on the op and, for a call, looks the method
    // up on componentType, so both must be set first; OutOfRange reads the vector or number that
    // PrepareValue fills in.
    const auto* kind =
        std::find_if(std::begin(kOps), std::end(kOps), [&](const OpName& o) { return s.kind == o.name; });
    if (kind == std::end(kOps))
        return "\"do\" is \"" + s.kind +
               "\"; expected move, scale, rotate, color, alpha, float, active or call";
    s.op = kind->op;
    // With no "ease" written, easing stays at its default, OutQuad.
    if (!s.ease.empty()) {
        const auto ease = EaseFromName(s.ease);
        if (!ease) return "no ease called \"" + s.ease + "\"";
        s.easing = *ease;
    }
    if (!s.component.empty()) {
        s.componentType = ComponentType::Find(s.component);
        if (!s.componentType) return "no component type \"" + s.component + "\"";
    }
    if (std::string wrong = PrepareValue(s); !wrong.empty()) return wrong;
    return OutOfRange(s);
}

/// The child a step names exists only once the whole file is built: check it then.
void CheckTargetLater(JsonFieldReader& r, const std::string& where, const std::string& target) {
    FieldContext& ctx = r.context();
    // With nowhere to queue the check, a wrong name shows up only in play, when Resolve notes it.
    if (target.empty() || !ctx.deferred) return;
    // The object path, component and step text are copied now, since the check runs after reading
    // has moved on. The context itself is held by reference and must outlive the queue.
    ctx.deferred->push_back([&ctx, object = ctx.objectPath, component = ctx.Where(), where, target] {
        if (!ctx.findObject(object + "/" + target))
            throw AssetError(ctx.file + ": " + component + ": field \"states\": " + where + ": no child \"" +
                             target + "\"");
    });
}

// ---- Properties of other components -------------------------------------------------------------

/// One named property of a component: through IAnimatable when it offers the name, else through the
/// component's designer fields.
class Property {
  public:
    // Picks the first live component, in the object's order, that has the property in the wanted
    // kind; a null `type` accepts any component. A name that exists but holds the wrong kind, such
    // as a number when a colour is wanted, does not match and the search goes on.
    static std::optional<Property> Find(SceneObject& object, const ComponentType* type,
                                        const std::string& name, bool colour) {
        for (const auto& owned : object.components()) {
            Component& c = *owned;
            const ComponentType* kind = ComponentType::Find(typeid(c));
            if (!c.IsAlive() || (type && kind != type)) continue;
            Property p;
            p.component_ = &c;
            p.name_ = name;
            if (auto* hook = dynamic_cast<IAnimatable*>(&c)) {
                Color probeColour;
                float probeNumber = 0;
                // The getter doubles as the test for whether the hook knows the name; the probed
                // value is thrown away. If it says no, the designer fields are still tried.
                if (colour ? hook->GetAnimatedColor(name, probeColour)
                           : hook->GetAnimatedFloat(name, probeNumber)) {
                    p.hook_ = hook;
                    return p;
                }
            }
            // An unregistered component can be animated through its hook alone, because there is
            // no field table to read.
            if (!kind) continue;
            p.type_ = kind;
            // A missing field comes back as JSON null, which is not a number, so the component is
            // passed over.
            const nlohmann::json field = p.ReadField();
            if (colour ? TryRead<Color>(field).has_value() : field.is_number()) return p;
        }
        return std::nullopt;
    }

    Component& owner() const { return *component_; }

    Color GetColor() const {
        Color c;
        if (hook_)
            hook_->GetAnimatedColor(name_, c);
        else
            c = TryRead<Color>(ReadField()).value_or(c);
        return c;
    }
    void SetColor(Color c) const {
        // A hook gets the colour unclamped and decides for itself what to do with values outside
        // 0..1.
        if (hook_) {
            hook_->SetAnimatedColor(name_, c);
            return;
        }
        // An ease that overshoots can produce a channel of 1.1 or -0.1; these are written as 1 and
        // 0.
        auto channel = [](float v) { return math::Clamp01(v); };  // designer colours stay in 0..1
        WriteField(nlohmann::json::array({channel(c.r), channel(c.g), channel(c.b), channel(c.a)}));
    }
    float GetFloat() const {
        float f = 0;
        if (hook_)
            hook_->GetAnimatedFloat(name_, f);
        else if (const nlohmann::json j = ReadField(); j.is_number())
            f = j.get<float>();
        return f;
    }
    void SetFloat(float f) const {
        if (hook_)
            hook_->SetAnimatedFloat(name_, f);
        else
            WriteField(f);
    }

  private:
    // Dumps all the component's fields to pick out one, on every read. Going through IAnimatable
    // avoids this cost.
    nlohmann::json ReadField() const {
        JsonFieldWriter w;
        type_->fields->dump(*component_, w);
        const auto it = w.out.find(name_);
        return it == w.out.end() ? nlohmann::json() : *it;
    }
    // Writes through the component's own field loader, as an object with this one entry. The file
    // name and object path give an error raised there a place to point to.
    void WriteField(nlohmann::json value) const {
        nlohmann::json fields = nlohmann::json::object();
        fields[name_] = std::move(value);
        FieldContext ctx;
        ctx.file = "animation";
        ctx.objectPath = component_->gameObject().Path();
        JsonFieldReader r(fields, ctx);
        type_->fields->load(*component_, r);
    }

    // A plain pointer, copied into the tween's getter and setter along with the rest of the
    // Property; it is valid only while the component lives.
    Component* component_ = nullptr;
    IAnimatable* hook_ = nullptr;
    // Set only when hook_ is null. ReadField and WriteField dereference it, so neither may be
    // called on a property found through a hook.
    const ComponentType* type_ = nullptr;
    std::string name_;
};

}  // namespace

// ---- Codecs -------------------------------------------------------------------------------------

double AnimatorState::Length() const {
    // Steps start at their own delay rather than one after another, so the length is the latest
    // end, not a sum. Two 0.5 s tweens with delays 0 and 0.5 give 1.0; adding an active step at
    // 0.3 leaves it at 1.0.
    double end = 0;
    for (const AnimatorStep& s : steps)
        end = std::max(end, double(s.delay) + (IsTween(s.op) ? s.duration : 0.0));
    return end;
}

void FieldCodec<AnimatorState>::Read(const nlohmann::json& j, AnimatorState& v, JsonFieldReader& r) {
    r.ReadNested(j, v);
    // Checked first because the messages below identify the state by its name.
    if (v.name.empty()) r.Fail("a state needs a \"name\"");
    for (size_t i = 0; i < v.steps.size(); ++i) {
        const std::string where = "state \"" + v.name + "\", step " + std::to_string(i + 1);
        const std::string problem = Prepare(v.steps[i]);
        if (!problem.empty()) r.Fail(where + ": " + problem);
        CheckTargetLater(r, where, v.steps[i].target);
    }
    // A looping state needs a length to repeat over. A lone call at delay 0 has length 0 and is
    // refused; the same call at delay 0.3 is accepted.
    if (v.loop && v.Length() <= 0) r.Fail("state \"" + v.name + "\" loops, but its steps take no time");
}

nlohmann::json FieldCodec<AnimatorState>::Write(const AnimatorState& v, JsonFieldWriter&) {
    JsonFieldWriter nested;
    // Fields is one non-const template shared by reading and writing, hence the cast. The values
    // Prepare worked out are not listed there, so the state is written back in its original terms.
    const_cast<AnimatorState&>(v).Fields(nested);
    return nested.out;
}

void FieldCodec<AnimatorConditions>::Read(const nlohmann::json& j, AnimatorConditions& v,
                                          JsonFieldReader& r) {
    if (!j.is_object()) r.Fail("expected flags and their values, like {\"Glow\": true}");
    // Reading again replaces the conditions instead of adding to them.
    v.flags.clear();
    for (const auto& [flag, value] : j.items()) {
        if (!value.is_boolean()) r.Fail("flag \"" + flag + "\" must be true or false");
        v.flags.emplace_back(flag, value.get<bool>());
    }
}

nlohmann::json FieldCodec<AnimatorConditions>::Write(const AnimatorConditions& v, JsonFieldWriter&) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [flag, value] : v.flags) out[flag] = value;
    return out;
}

// Runs at the end of Animator::Fields, when states, default and transitions have all been read and
// can be checked against each other.
void Animator::CheckStateNames(JsonFieldReader& r) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (Find(states[i].name) != static_cast<int>(i))
            r.FailAt("states", "two states are called \"" + states[i].name + "\"");
    if (!defaultState.empty() && Find(defaultState) < 0)
        r.FailAt("default", "no state \"" + defaultState + "\"");
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        const std::string which = "transition " + std::to_string(i + 1);
        if (Find(t.to) < 0) r.FailAt("transitions", which + " goes to \"" + t.to + "\", which is no state");
        // An empty "from" and "*" both mean any state, so neither needs to exist.
        if (!t.from.empty() && t.from != "*" && Find(t.from) < 0)
            r.FailAt("transitions", which + " comes from \"" + t.from + "\", which is no state");
    }
}

// ---- Playing ------------------------------------------------------------------------------------

int Animator::Find(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::Play(const std::string& state) {
    const int i = Find(state);
    if (i < 0) return NoteOnce("no state \"" + state + "\"");
    // On an inactive or disabled animator the request is dropped, not kept for later; enabling
    // goes to the default state.
    if (i != current_ && isActiveAndEnabled()) Enter(i);
}

void Animator::SetBool(const std::string& flag, bool value) {
    // Only stores the value. The state changes at the next Update whose transitions accept it.
    flags_[flag] = value;
}

bool Animator::GetBool(const std::string& flag) const {
    const auto it = flags_.find(flag);
    return it != flags_.end() && it->second;
}

const std::string& Animator::CurrentState() const {
    // A reference is returned, so the "no state" case needs a string that outlives the call.
    static const std::string none;
    return current_ < 0 ? none : states[static_cast<size_t>(current_)].name;
}

void Animator::OnEnable() {
    // A state that is already current is kept rather than replaced by the default.
    if (current_ >= 0 || defaultState.empty()) return;
    if (const int i = Find(defaultState); i >= 0) Enter(i);
}

void Animator::OnDisable() {
    Stop();
    // Forgetting the state makes the next OnEnable begin again at the default. The flags are kept,
    // so transitions may lead away from it at once.
    current_ = -1;
}

void Animator::OnDestroy() {
    // The sequence's callbacks hold a plain pointer to this animator, so it must not outlive it.
    Stop();
}

void Animator::Update() {
    // The order in the file is the priority: the first transition that is ready wins, and at most
    // one is taken per Update.
    for (const AnimatorTransition& t : transitions) {
        if (!t.from.empty() && t.from != "*" && t.from != CurrentState()) continue;
        const int to = Find(t.to);
        // Without this, a transition from any state would restart its target on every Update for
        // as long as its flag stays set.
        if (to < 0 || to == current_) continue;
        // With no conditions, the current recipe must have completed, which a looping one never
        // does. Otherwise each flag must match, and a flag never set counts as false, so {"Glow":
        // false} holds from the start.
        const bool ready = t.when.flags.empty()
                               ? current_ >= 0 && finished_
                               : std::all_of(t.when.flags.begin(), t.when.flags.end(),
                                             [this](const auto& f) { return GetBool(f.first) == f.second; });
        if (!ready) continue;
        Enter(to);
        return;
    }
}

void Animator::Stop() {
    // Killed without completing, so animated values stay where they are and the next state starts
    // from there.
    running_.Kill(false);
    running_ = Sequence();
    finished_ = false;
}

void Animator::Enter(int state) {
    // Must come before running_ is replaced, or the old state's steps would play on beside the new
    // ones with no handle left to stop them.
    Stop();
    current_ = state;
    // One sequence a state: killing it (a new state, disabling) stops every step at once.
    Sequence seq = tween::NewSequence().SetTarget(*this);
    const AnimatorState& s = states[static_cast<size_t>(state)];
    for (size_t k = 0; k < s.steps.size(); ++k) AddStep(seq, state, static_cast<int>(k));
    if (s.loop) seq.SetLoops(-1, LoopType::Restart);
    // Lets an Update take a transition that has no conditions. An endless sequence does not
    // complete, so a looping state leaves only through flags or Play.
    seq.OnComplete([this] { finished_ = true; });
    running_ = seq;
}

void Animator::AddStep(Sequence& sequence, int state, int k) {
    const AnimatorStep& step = states[static_cast<size_t>(state)].steps[static_cast<size_t>(k)];
    Transform* target = Resolve(step.target);
    // Only this step is lost; Resolve has noted the missing child and the other steps still play.
    if (!target) return;
    if (step.op == Op::Active) {
        const bool on = step.flag;
        // The object is found when the state is entered but may be gone when the delay is over, so
        // it is held by a Ref and looked up again.
        sequence.InsertCallback(step.delay, [object = Ref<SceneObject>(target->gameObject()), on] {
            if (SceneObject* o = object.Get()) o->SetActive(on);
        });
        return;
    }
    if (step.op == Op::Call) {
        // Passes indices rather than a reference to the step, as `states` is public and may change
        // before the callback runs; Call checks them again.
        sequence.InsertCallback(step.delay, [this, state, k] { Call(state, k); });
        return;
    }
    Tween tw = MakeTween(step, *target);
    // MakeTween gives back an empty tween when the property is not found, having already noted it.
    if (!tw.IsActive()) return;
    // Marked as the animator's, so that game code killing a transform's tweens leaves recipes alone.
    tw.SetEase(step.easing).SetRelative(step.relative).SetTarget(static_cast<const void*>(this));
    sequence.Insert(step.delay, tw);
}

Tween Animator::MakeTween(const AnimatorStep& step, Transform& target) {
    const float d = step.duration;
    Vector3 to = step.vector;
    switch (step.op) {
        case Op::Move:
            // Fills in the depth as it is when the state is entered. With the target at z 5, [1,
            // 2] becomes (1, 2, 5). A relative step must not do this: the 5 would be added to the
            // start value, ending at 10.
            if (step.vectorSize == 2 && !step.relative) to.z = target.localPosition.z;
            return tween::LocalMove(target, to, d);
        case Op::Scale:
            if (step.vectorSize == 2 && !step.relative) to.z = target.localScale.z;
            return tween::Scale(target, to, d);
        case Op::Rotate:
            return tween::LocalRotate(target, step.number, d);
        default:
            break;
    }
    // An alpha step also needs a colour property, since it changes one channel of it.
    const bool colour = step.op != Op::Float;
    const std::string name = step.property.empty() ? "color" : step.property;
    const auto p = Property::Find(target.gameObject(), step.componentType, name, colour);
    if (!p) {
        NoteOnce("no component on \"" + target.gameObject().Path() + "\" has a " +
                 (colour ? "colour" : "number") + " property \"" + name + "\"");
        return Tween();
    }
    Tween tw;
    if (step.op == Op::Color)
        tw =
            tween::To([p = *p] { return p.GetColor(); }, [p = *p](Color c) { p.SetColor(c); }, step.color, d);
    else if (step.op == Op::Alpha)
        tw = tween::To([p = *p] { return p.GetColor().a; },
                       [p = *p](float a) {
                           // Reads the colour afresh on each write and replaces only alpha, so a
                           // color step running on the same property at the same time keeps its
                           // red, green and blue.
                           Color c = p.GetColor();
                           c.a = a;
                           p.SetColor(c);
                       },
                       step.number, d);
    else
        tw = tween::To([p = *p] { return p.GetFloat(); }, [p = *p](float f) { p.SetFloat(f); }, step.number,
                       d);
    return tw.SetTarget(p->owner());  // dies with the component it writes to
}

void Animator::Call(int state, int k) {
    // The indices were taken when the state was entered, and the lists may have become shorter
    // since.
    if (static_cast<size_t>(state) >= states.size() || static_cast<size_t>(k) >= states[state].steps.size())
        return;
    const AnimatorStep& step = states[static_cast<size_t>(state)].steps[static_cast<size_t>(k)];
    Transform* target = Resolve(step.target);
    if (!target) return;
    for (const auto& owned : target->gameObject().components()) {
        Component& c = *owned;
        const ComponentType* kind = ComponentType::Find(typeid(c));
        // With no "component" given, any live registered component may answer, and the first that
        // has the method bound is called.
        if (!c.IsAlive() || !kind || (step.componentType && kind != step.componentType)) continue;
        const BoundMethod* method = kind->FindMethod(step.method);
        if (!method) continue;
        try {
            (*method)(c, step.argument.json.get());
        } catch (const nlohmann::json::exception&) {
            // The argument's type is known only to the method, so a mismatch appears here at the
            // call and not on loading. Other kinds of exception pass through.
            NoteOnce("\"" + step.method + "\" cannot take the argument " + step.argument.json.get().dump());
        }
        return;  // the call may have changed the object's components
    }
    NoteOnce("no component on \"" + target->gameObject().Path() + "\" has a bound method \"" + step.method +
             "\"");
}

// An empty path means the animator's own object. Callers must handle null, which means the child
// was not found.
Transform* Animator::Resolve(const std::string& path) {
    if (path.empty()) return &transform();
    Transform* t = transform().Find(path);
    if (!t) NoteOnce("no child \"" + path + "\"");
    return t;
}

void Animator::NoteOnce(const std::string& message) {
    // insert reports true only for text not seen before, so a looping state with a bad step prints
    // one line, not one per loop. The set is never cleared, so this holds for the animator's
    // lifetime.
    if (noted_.insert(message).second)
        std::cerr << "Animator on " << gameObject().Path() << ": " << message << "\n";
}

}  // namespace platform
