#pragma once
// Scene objects: a name, a tag, an active flag, a transform in a hierarchy, and components.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class Component;
class SceneObject;
class World;

/// Placement of an object: local values relative to the parent, world values derived on demand.
/// Rotation is in degrees about the forward axis; scale is per axis.
class Transform {
  public:
    Vector3 localPosition;
    Vector3 localScale = Vector3::One();
    float localRotation = 0;

    /// The object this transform places.
    SceneObject& gameObject() const { return *owner_; }

    /// The position in the world, through every parent.
    Vector3 position() const;
    /// Moves the object to a world position; the local position follows from the parents.
    void SetPosition(Vector3 world);
    /// SetPosition, answering position() as the hierarchy now makes it (a scaled or turned parent may
    /// leave it a hair off `world`), in one walk up the parents instead of two.
    Vector3 MoveTo(Vector3 world);
    /// The rotation in the world, in degrees about the forward axis.
    float rotation() const;
    /// Turns the object to a world rotation in degrees; the local rotation follows from the parents.
    void SetRotation(float worldDegrees);
    /// The scale as seen in the world: the product of every scale up the hierarchy.
    Vector3 lossyScale() const;
    /// The world position, rotation and scale in one walk up the parents instead of three, each to the
    /// last bit as position(), rotation() and lossyScale() give it.
    struct Pose {
        Vector3 position;
        float rotation = 0;
        Vector3 lossyScale;
    };
    Pose pose() const;

    /// World point of a point given in this transform's local space.
    Vector3 TransformPoint(Vector3 local) const;
    /// Local point, in this transform's space, of a world point.
    Vector3 InverseTransformPoint(Vector3 world) const;

    /// The parent, or nullptr for a root.
    Transform* parent() const { return parent_; }
    /// Moves under a new parent (nullptr: a root). By default the world placement stays as it was.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    /// The direct children, in sibling order.
    const std::vector<Transform*>& children() const { return children_; }
    /// How many direct children.
    int childCount() const { return static_cast<int>(children_.size()); }
    /// The i-th direct child; throws std::out_of_range past the last.
    Transform& GetChild(int i) const { return *children_.at(static_cast<size_t>(i)); }
    /// A direct child by name, or nullptr. A name with slashes walks down the path.
    Transform* Find(const std::string& path) const;
    /// Its place among its parent's children (or among the roots), from 0.
    int GetSiblingIndex() const;
    /// Moves it to a place among its siblings (held within the list); later ones shift along.
    void SetSiblingIndex(int index);
    /// Moves it before its siblings (drawn under them).
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Moves it after its siblings (drawn over them).
    void SetAsLastSibling();
    /// Whether `ancestor` is this transform or one of its parents.
    bool IsChildOf(const Transform& ancestor) const;
    /// The topmost parent, or this transform for a root.
    Transform& root();

  private:
    friend class SceneObject;
    friend class World;
    SceneObject* owner_ = nullptr;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

class SceneObject : public Lifetime {
  public:
    std::string name;
    std::string tag = "Untagged";
    Transform transform;

    /// An object of `world`, active, with no components; made through World::CreateObject.
    SceneObject(World& world, std::string name);
    ~SceneObject();

    /// The world the object lives in.
    World& world() const { return *world_; }
    /// Its own active flag, whatever its parents'.
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active: its components take part in the frame.
    bool activeInHierarchy() const;
    /// Activating runs creation and enabling moments of components that have not had them;
    /// deactivating disables them and stops their routines.
    void SetActive(bool active);
    /// Whether its tag is exactly `t`.
    bool CompareTag(const std::string& t) const { return tag == t; }
    /// Full path from the root, names joined by '/'.
    std::string Path() const;

    /// Adds a new component of type T: Awake at once, OnEnable when the object is active.
    template <class T>
    T& AddComponent();
    /// Adds an already-made component (used by the scene loader, which makes them by type name).
    Component& AddComponent(std::unique_ptr<Component> component);

    /// The first live component of type T (or derived from it) on this object, or nullptr.
    template <class T>
    T* GetComponent() const;
    /// The component the code relies on this object having; a template or scene that lacks it is a
    /// designer fault: throws `AssetError` naming the object and the component.
    template <class T>
    T& RequireComponent() const;
    /// Every live component of type T on this object, in the order added.
    template <class T>
    std::vector<T*> GetComponents() const;
    /// On this object or the nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent() const;
    /// This object and its active descendants, root first, then each child's subtree in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    /// Every T on this object and its (active) descendants, in the order GetComponentInChildren searches.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// Its components in the order added, gone ones included until the frame drops them.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Whether a scene load keeps it (DontDestroyOnLoad).
    bool markedToSurviveLoads() const { return surviveLoads_; }
    /// Destroyed at the end of this frame: still present until then.
    bool destroyPending() const { return destroyPending_; }

  private:
    friend class World;
    friend class Transform;
    void CollectInChildren(std::vector<Component*>& out, bool includeInactive) const;
    [[noreturn]] void LacksComponent(const std::type_info& type) const;
    void ActivationChanged(bool nowActive);
    void HierarchyChanged();

    World* world_;
    bool activeSelf_ = true;
    // activeInHierarchy as of a hierarchy revision: asked for by every moment of every component, while
    // the answer changes only when something is switched or moved in the tree.
    mutable long long activeRevision_ = -1;
    mutable bool activeCached_ = false;
    bool surviveLoads_ = false;
    bool destroyPending_ = false;
    bool building_ = false;  // true while the loader is still filling fields: no moments yet
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform

#include "platform/core/Component.h"

namespace platform {

template <class T>
T& SceneObject::AddComponent() {
    return static_cast<T&>(AddComponent(std::make_unique<T>()));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T& SceneObject::RequireComponent() const {
    if (T* found = GetComponent<T>()) return *found;
    LacksComponent(typeid(T));
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = &transform; t; t = t->parent())
        if (T* found = t->gameObject().GetComponent<T>()) return found;
    return nullptr;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<Component*> all;
    CollectInChildren(all, includeInactive);
    for (Component* c : all)
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> all;
    CollectInChildren(all, includeInactive);
    std::vector<T*> out;
    for (Component* c : all)
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

}  // namespace platform
