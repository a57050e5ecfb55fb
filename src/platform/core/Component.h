#pragma once
// The base of every behaviour attached to a scene object, with its moments as virtual functions.
#include <cstring>
#include <functional>
#include <string>
#include <typeindex>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {

class SceneObject;
class Transform;
class World;
struct ComponentType;

/// A component that cannot do without others on its own object lists them in its class,
///     using Needs = platform::Needs<platform::AudioSource>;
/// and a checked scene or template file that leaves one out is refused, naming the file, the object, the
/// component and the one missing.
template <class... Needed>
struct Needs {};

/// Identifies a member function for cancelling delayed calls by member.
struct MemberKey {
    std::type_index type = typeid(void);
    unsigned char bytes[32] = {};
    size_t size = 0;
    bool operator==(const MemberKey& o) const {
        return type == o.type && size == o.size && std::memcmp(bytes, o.bytes, size) == 0;
    }
    /// The key of a member function pointer: its type and its bytes.
    template <class M>
    static MemberKey Of(M member) {
        static_assert(sizeof(M) <= sizeof(bytes));
        MemberKey k;
        k.type = typeid(M);
        k.size = sizeof(M);
        std::memcpy(k.bytes, &member, sizeof(M));
        return k;
    }
};

class Component : public Lifetime {
  public:
    Component() = default;
    virtual ~Component() = default;

    // Moments, in the order they can first happen.
    /// Once, when the component is made (with its scene, or added at run time).
    virtual void Awake() {}
    /// Each time it becomes active and enabled; right after Awake when it already is.
    virtual void OnEnable() {}
    /// Once, on the first frame it is active and enabled, before that frame's updates.
    virtual void Start() {}
    /// Every frame while active and enabled. A class without one is left out of the frame after its
    /// first: the default says it has nothing to do.
    virtual void Update() { SetUpdating(false); }
    /// A trigger contact began with `other`'s collider; after the physics step that found it.
    virtual void OnTriggerEnter2D(SceneObject& /*other*/) {}
    /// Each time it stops being active and enabled, and before it is destroyed.
    virtual void OnDisable() {}
    /// Once, as it goes (destroyed, its object destroyed, or its scene unloaded).
    virtual void OnDestroy() {}

    /// The object it is attached to.
    SceneObject& gameObject() { return *owner_; }
    const SceneObject& gameObject() const { return *owner_; }
    /// Its object's transform.
    Transform& transform() const;
    /// Its own enabled flag, whatever its object's activity.
    bool enabled() const { return enabled_; }
    /// Enables or disables it; OnEnable or OnDisable follow when that changes isActiveAndEnabled.
    void SetEnabled(bool on);
    /// Enabled, and its object active in the hierarchy: it takes part in the frame.
    bool isActiveAndEnabled() const;
    /// Whether Update is called every frame (while active and enabled). A component with nothing to do
    /// for a while turns it off and costs the frame nothing; turned on, it is updated again in its place
    /// in creation order, from the frame's update step under way if its turn is still to come.
    void SetUpdating(bool on);
    /// Whether Update is called every frame (see SetUpdating).
    bool updating() const { return updating_; }

    /// Its place among the world's components in the order they were made (the order of their updates).
    long long creationSerial() const { return creationSerial_; }

    /// Name of the component's class as scene files and the state dump know it.
    std::string TypeName() const;
    /// The registered class it was made as by a scene file, or nullptr for one made in code.
    const ComponentType* type() const { return type_; }

    // Delayed calls by member. Every call stands alone: none is merged with or replaces another.
    /// Calls `member` on this component `delaySeconds` of scaled time from now, in the frame's delayed calls.
    template <class C>
    void Invoke(void (C::*member)(), double delaySeconds) {
        C* self = static_cast<C*>(this);
        ScheduleInvoke(MemberKey::Of(member), delaySeconds, [self, member] { (self->*member)(); });
    }
    /// Drops every pending delayed call of this member on this component.
    template <class C>
    void CancelInvoke(void (C::*member)()) {
        CancelInvokeKey(MemberKey::Of(member));
    }
    /// Drops every pending delayed call of this component.
    void CancelInvoke();
    /// Whether a delayed call of this member on this component is pending.
    template <class C>
    bool IsInvoking(void (C::*member)()) const {
        return IsInvokingKey(MemberKey::Of(member));
    }

    // Routines.
    /// Starts a routine owned by this component: its first step runs now, up to its first wait.
    void StartRoutine(Routine routine);
    /// Ends every routine of this component where it waits.
    void StopAllRoutines();

  private:
    friend class SceneObject;
    friend class World;
    void ScheduleInvoke(MemberKey key, double delay, std::function<void()> call);
    void CancelInvokeKey(const MemberKey& key);
    bool IsInvokingKey(const MemberKey& key) const;

    SceneObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnabled_ = false;  // OnEnable delivered and OnDisable not since
    bool started_ = false;
    bool queuedForStart_ = false;
    bool updating_ = true;
    bool listedForUpdates_ = false;  // in the world's list of components it updates
    long long creationSerial_ = 0;
};

/// Public methods that scene files may bind to buttons and animation events, by name. A component lists
/// them once:  template <class V> static void Methods(V& v) { v("ShowRestart", &GuiHandler::ShowRestart); }
/// A method takes no argument or one int, float, bool or text argument, given in the scene file.
using BoundMethod = std::function<void(Component&, const nlohmann::json& argument)>;

}  // namespace platform
