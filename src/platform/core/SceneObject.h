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

    SceneObject& gameObject() const { return *owner_; }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    /// SetPosition, answering position() as the hierarchy now makes it (a scaled or turned parent may
    /// leave it a hair off `world`), in one walk up the parents instead of two.
    Vector3 MoveTo(Vector3 world);
    float rotation() const;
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
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* parent() const { return parent_; }
    /// Moves under a new parent (nullptr: a root). By default the world placement stays as it was.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int i) const { return *children_.at(static_cast<size_t>(i)); }
    /// A direct child by name, or nullptr. A name with slashes walks down the path.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;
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

    SceneObject(World& world, std::string name);
    ~SceneObject();

    World& world() const { return *world_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    /// Activating runs creation and enabling moments of components that have not had them;
    /// deactivating disables them and stops their routines.
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }
    /// Full path from the root, names joined by '/'.
    std::string Path() const;

    template <class T>
    T& AddComponent();
    /// Adds an already-made component (used by the scene loader, which makes them by type name).
    Component& AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const;
    /// The component the code relies on this object having; a template or scene that lacks it is a
    /// designer fault: throws `AssetError` naming the object and the component.
    template <class T>
    T& RequireComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// On this object or the nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent() const;
    /// This object and its active descendants, root first, then each child's subtree in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    bool markedToSurviveLoads() const { return surviveLoads_; }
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
