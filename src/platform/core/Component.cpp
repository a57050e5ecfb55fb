/*
 * Carries out a component's own side of its life and hands the rest to the world. Flags such as
 * `enabled_` live here, while activation, the update list, delayed calls and routines go through
 * `owner_->world()`. Most of these calls therefore need the component to be attached to an object
 * first.
 */
#include "platform/core/Component.h"

#include <cxxabi.h>

#include "platform/core/ComponentType.h"
#include "platform/core/World.h"

namespace platform {

Transform& Component::transform() const {
    return owner_->transform;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before Awake, after destruction or under an inactive object only the flag changes, and no
    // moment is delivered.
    if (!awoken_ || !IsAlive() || !owner_->activeInHierarchy()) return;
    if (on) {
        owner_->world().Activate(*this);
    } else if (onEnabled_) {
        // Disabling a component alone keeps its routines going; only deactivating the object stops them.
        onEnabled_ = false;
        // The flag is cleared first, so code run from OnDisable already finds the enabling closed.
        OnDisable();
    }
}

void Component::SetUpdating(bool on) {
    if (updating_ == on) return;
    updating_ = on;
    // Without an owner yet, only the flag is stored.
    if (on && IsAlive() && owner_) owner_->world().ListForUpdates(*this);
}

// Falls back from the registered class to the C++ type's own name without its namespaces: an
// unregistered `platform::Foo` gives "Foo".
std::string Component::TypeName() const {
    if (type_) return type_->name;
    if (const ComponentType* t = ComponentType::Find(typeid(*this))) return t->name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
    std::free(demangled);
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void Component::ScheduleInvoke(MemberKey key, double delay, std::function<void()> call) {
    owner_->world().Schedule(*this, key, delay, std::move(call));
}

void Component::CancelInvokeKey(const MemberKey& key) {
    owner_->world().CancelScheduled(*this, &key);
}

void Component::CancelInvoke() {
    owner_->world().CancelScheduled(*this, nullptr);
}

bool Component::IsInvokingKey(const MemberKey& key) const {
    return owner_->world().IsScheduled(*this, key);
}

void Component::StartRoutine(Routine routine) {
    owner_->world().StartRoutine(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    owner_->world().StopRoutines(*this);
}

}  // namespace platform
