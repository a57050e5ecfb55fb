/*
 * Turns a click into calls on other components, and moves such bindings to and from scene JSON. A
 * binding is made either by Bind, from a live component, or by the codec's Read, which checks
 * names at once but leaves the receiver to a deferred step. Click then hands copies of the
 * bindings to Run, which needs both the resolved method and a receiver that still exists.
 * Separately, Start and Update keep the animator in step with interactable through PlayState.
 */
#include "platform/ui/Button.h"

#include <cstdio>
#include <typeindex>

#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/ui/Animator.h"

namespace platform {

// Needed beside Update: shownInteractable_ starts false, so a button that begins disabled would
// show no change there and never play disabledState.
void Button::Start() {
    PlayState();
}

void Button::Update() {
    if (interactable != shownInteractable_) PlayState();
}

void Button::PlayState() {
    // Recorded before the early returns, so a button with no state name or no animator does not
    // come back here every frame.
    shownInteractable_ = interactable;
    const std::string& state = interactable ? normalState : disabledState;
    if (state.empty()) return;
    if (Animator* animator = gameObject().GetComponent<Animator>()) animator->Play(state);
}

Color Button::StateTint() const {
    // Disabled wins over pressed: a button switched off while held shows disabledColor.
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

ButtonBinding Button::Bind(Component& receiver, const std::string& method) {
    return Bind(receiver, method, nullptr);
}

ButtonBinding Button::Bind(Component& receiver, const std::string& method, const nlohmann::json& argument) {
    // typeid of a reference gives the receiver's actual class, so a derived component is looked up
    // under its own type, not its base.
    const ComponentType* type = ComponentType::Find(std::type_index(typeid(receiver)));
    if (!type) throw AssetError("a button binding names a component type that is not registered");
    const BoundMethod* call = type->FindMethod(method);
    if (!call) throw AssetError("component \"" + type->name + "\" has no bound method \"" + method + "\"");
    ButtonBinding b;
    b.target = receiver.gameObject().Path();
    b.component = type->name;
    b.method = method;
    b.argument = argument;
    b.receiver = Ref<Component>(&receiver);
    b.call = call;
    return b;
}

void Button::Click() {
    // Copies: a handler may change this button's bindings, or destroy the button.
    const std::vector<ButtonBinding> bindings = onClick;
    // Since the lists are copied, a listener added during a click is first called by the next one.
    const std::vector<std::function<void()>> listeners = listeners_;
    if (!silent && sharedClick) sharedClick->Play();
    for (const ButtonBinding& b : bindings) Run(b);
    for (const auto& listener : listeners) listener();
}

void Button::Run(const ButtonBinding& b) const {
    // Both texts are built before the call because the handler may destroy objects, and the catch
    // below still needs them.
    const std::string where = gameObject().Path();
    const std::string name = b.component + "." + b.method;
    // The stored reference decides who is called; the path in b.target is not looked up again.
    Component* target = b.receiver.Get();
    if (!b.call || !target) {
        std::fprintf(stderr, "interface: button \"%s\": the target of \"%s\" is gone; nothing called\n",
                     where.c_str(), name.c_str());
        return;
    }
    try {
        (*b.call)(*target, b.argument.get());
    } catch (const nlohmann::json::exception& e) {
        // The scene gave an argument the method cannot take (or none where it needs one).
        std::fprintf(stderr, "interface: button \"%s\": \"%s\" cannot take the argument %s (%s)\n",
                     where.c_str(), name.c_str(), b.argument.get().dump().c_str(), e.what());
    }
}

// ---- Scene file form ----------------------------------------------------------------------------

namespace {

// Relies on Fail not returning: after a missing key the iterator is at the end and must not be
// read.
std::string TextMember(const nlohmann::json& j, const char* key, JsonFieldReader& r) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string()) r.Fail(std::string("a binding needs \"") + key + "\" as a text");
    return it->get<std::string>();
}

// Matches the exact class, as Bind does, so a component derived from the wanted type does not
// count. With several of the type, the first live one is taken.
Component* ComponentOfType(const SceneObject& o, const ComponentType& type) {
    for (const auto& c : o.components())
        if (c->IsAlive() && std::type_index(typeid(*c)) == type.type) return c.get();
    return nullptr;
}

}  // namespace

void FieldCodec<ButtonBinding>::Read(const nlohmann::json& j, ButtonBinding& v, JsonFieldReader& r) {
    if (!j.is_object()) r.Fail("expected a binding {\"target\", \"component\", \"method\"}");
    // Unknown keys are refused so that a misspelt "argument" is reported instead of being dropped;
    // "comment" is accepted and ignored.
    for (const auto& [key, value] : j.items())
        if (key != "target" && key != "component" && key != "method" && key != "argument" && key != "comment")
            r.Fail("a binding has no key \"" + key + "\"");
    v.target = TextMember(j, "target", r);
    v.component = TextMember(j, "component", r);
    v.method = TextMember(j, "method", r);
    // A missing argument and an explicit null both become null here, which means none.
    const nlohmann::json argument = j.value("argument", nlohmann::json());
    if (!(argument.is_null() || argument.is_number() || argument.is_boolean() || argument.is_string()))
        r.Fail("a binding's argument is a number, true or false, or a text");
    v.argument = argument;
    const ComponentType* type = ComponentType::Find(v.component);
    if (!type) r.Fail("no component type \"" + v.component + "\"");
    v.call = type->FindMethod(v.method);
    if (!v.call) r.Fail("component \"" + v.component + "\" has no bound method \"" + v.method + "\"");
    FieldContext& ctx = r.context();
    if (!ctx.deferred) r.Fail("bindings cannot be read here");
    // The target is found once every object of the file exists, like any reference.
    ctx.deferred->push_back([&v, &ctx, where = ctx.Where(), type] {
        // Runs later, with v and ctx held by reference: the binding must stay at the same address
        // until then, so a vector holding it must not grow in between. The field's place was
        // captured by value while it was being read.
        const std::string at = ctx.file + ": " + where + ": field \"onClick\": ";
        SceneObject* o = ctx.findObject(v.target);
        if (!o) throw AssetError(at + "no object at path \"" + v.target + "\"");
        Component* c = ComponentOfType(*o, *type);
        if (!c) throw AssetError(at + "object \"" + v.target + "\" has no " + type->name + " component");
        v.receiver = Ref<Component>(c);
    });
}

// Prefers the live receiver's current path, so a target that was renamed or moved is written where
// it is now; the stored path serves when the receiver is unresolved or gone.
nlohmann::json FieldCodec<ButtonBinding>::Write(const ButtonBinding& v, JsonFieldWriter&) {
    const Component* c = v.receiver.Get();
    nlohmann::json out = {
        {"target", c ? c->gameObject().Path() : v.target}, {"component", v.component}, {"method", v.method}};
    if (!v.argument.get().is_null()) out["argument"] = v.argument.get();
    return out;
}

MUMBO_COMPONENT(Button);

}  // namespace platform
