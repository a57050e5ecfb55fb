/*
 * Places objects in a tree and decides which of them are active. World positions, rotations and
 * scales are not stored: they are worked out from local values by walking the parent links, and
 * world setters run the same walk backwards to find the local value. Activity is cached on each
 * object against a revision counter held by the world, so a change to an active flag or a parent
 * link must bump that counter before activity is asked for again. When the answer differs from
 * before, the change is passed down the subtree, component by component, to the world.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/base/AssetError.h"
#include "platform/core/ComponentType.h"
#include "platform/core/World.h"

namespace platform {
namespace {

// Turns x and y counterclockwise and leaves z alone: 90 degrees takes (1, 0) to about (0, 1). Zero
// degrees returns the input untouched, so unrotated objects pick up no rounding.
Vector3 Rotate(float degrees, Vector3 v) {
    if (degrees == 0) return v;
    const float r = degrees * math::kDeg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// A scale of one divides nothing: the common case, and exact either way.
float SafeDivide(float a, float b) {
    if (b == 1) return a;
    // An axis scaled to 0 has no inverse, so it gives 0 instead of an infinity or NaN that would
    // spread into stored positions.
    return b == 0 ? 0 : a / b;
}

// A point given in the space of `t`, taken to its parent's space; and back.
Vector3 Out(const Transform& t, Vector3 p) {
    // Scale, then rotation, then offset; In undoes them in the opposite order. With scale 2,
    // rotation 90 and position (5, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
    return t.localPosition + Rotate(t.localRotation, Vector3::Scale(t.localScale, p));
}

Vector3 In(const Transform& t, Vector3 p) {
    p = Rotate(-t.localRotation, p - t.localPosition);
    return {SafeDivide(p.x, t.localScale.x), SafeDivide(p.y, t.localScale.y),
            SafeDivide(p.z, t.localScale.z)};
}

// A transform and its ancestors, nearest first, for the figures that need the levels both ways round
// and would otherwise walk up the parents once for each. A hierarchy deeper than any a game builds
// leaves it incomplete, and the figures are worked out one at a time.
struct Lineage {
    static constexpr int kMost = 16;
    const Transform* level[kMost];
    int size = 0;

    explicit Lineage(const Transform* t) {
        for (; t; t = t->parent()) {
            // Tested before storing, so exactly 16 levels still fit; a 17th sets size to -1, which
            // complete() reports and callers must check before using the array.
            if (size == kMost) {
                size = -1;
                return;
            }
            level[size++] = t;
        }
    }
    bool complete() const { return size >= 0; }
};

}  // namespace

// ---- Transform ---------------------------------------------------------------------------------

Vector3 Transform::TransformPoint(Vector3 local) const {
    const Vector3 p = Out(*this, local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return In(*this, parent_ ? parent_->InverseTransformPoint(world) : world);
}

Transform::Pose Transform::pose() const {
    const Lineage up(this);
    if (!up.complete()) return {position(), rotation(), lossyScale()};
    Vector3 p = localPosition;
    // Starts at level 1 because localPosition is already expressed in the parent's space.
    for (int i = 1; i < up.size; ++i) p = Out(*up.level[i], p);
    float r = 0.0f;
    // Summed from the root down, the grouping rotation() gets by recursion; float addition in
    // another order could differ in the last bit. The scale product below keeps root-first order
    // for the same reason.
    for (int i = up.size; i-- > 0;) r = up.level[i]->localRotation + r;
    Vector3 s = up.level[up.size - 1]->localScale;
    for (int i = up.size - 1; i-- > 0;) s = Vector3::Scale(s, up.level[i]->localScale);
    return {p, r, s};
}

Vector3 Transform::MoveTo(Vector3 world) {
    if (!parent_) return localPosition = world;
    const Lineage up(parent_);
    if (!up.complete()) {
        SetPosition(world);
        return position();
    }
    Vector3 p = world;
    // Goes from the root down to the direct parent to find the local value, then back up to find
    // where rounding or a zero scale really put the object.
    for (int i = up.size; i-- > 0;) p = In(*up.level[i], p);
    localPosition = p;
    for (int i = 0; i < up.size; ++i) p = Out(*up.level[i], p);
    return p;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
    return localRotation + (parent_ ? parent_->rotation() : 0.0f);
}

void Transform::SetRotation(float worldDegrees) {
    localRotation = worldDegrees - (parent_ ? parent_->rotation() : 0.0f);
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale) : localScale;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) return;  // would make a loop
    // Activity and world placement must be read while the old parent is still linked; afterwards
    // they would describe the new place.
    const bool wasActive = owner_->activeInHierarchy();
    const Vector3 worldPos = position();
    const float worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    owner_->HierarchyChanged();

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
        // A world scale of 6 under a parent scaled 2 becomes a local 3. The parent's own scale
        // does not depend on this object, so the order of these three restorations is free.
        localScale = {SafeDivide(worldScale.x, ps.x), SafeDivide(worldScale.y, ps.y),
                      SafeDivide(worldScale.z, ps.z)};
    }
    const bool nowActive = owner_->activeInHierarchy();
    // Comes last, so that code run by the activation sees the final parent and placement.
    if (wasActive != nowActive) owner_->ActivationChanged(nowActive);
}

Transform* Transform::Find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_->name != head || !c->owner_->IsAlive()) continue;
        if (slash == std::string::npos) return c;
        // A failed search below one child does not end the walk: a later sibling with the same
        // name may hold the rest of the path.
        if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        const auto roots = owner_->world().Roots();
        const auto it = std::find(roots.begin(), roots.end(), owner_);
        return static_cast<int>(it - roots.begin());
    }
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;  // roots keep creation order
    auto& s = parent_->children_;
    std::erase(s, this);
    // The size is taken after the erase, so the highest index is the last place: of 3 children, an
    // index of 5 is held at 2.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// ---- SceneObject -------------------------------------------------------------------------------

SceneObject::SceneObject(World& world, std::string objectName) : name(std::move(objectName)), world_(&world) {
    transform.owner_ = this;
}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
    // One counter serves the whole world, so a change anywhere makes every cached answer stale.
    // The recursion refreshes the ancestors too, and siblings asked later reuse their answers.
    if (activeRevision_ != world_->hierarchyRevision_) {
        const Transform* parent = transform.parent_;
        activeCached_ = activeSelf_ && (!parent || parent->owner_->activeInHierarchy());
        activeRevision_ = world_->hierarchyRevision_;
    }
    return activeCached_;
}

void SceneObject::HierarchyChanged() {
    ++world_->hierarchyRevision_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool before = activeInHierarchy();
    activeSelf_ = active;
    HierarchyChanged();
    const bool after = activeInHierarchy();
    // Under an inactive parent the flag changes but the effective state does not, so no component
    // is told.
    if (before != after) ActivationChanged(after);
}

void SceneObject::ActivationChanged(bool nowActive) {
    if (building_ || !IsAlive()) return;
    // Take a copy: a moment may add or destroy components.
    std::vector<Component*> list;
    for (const auto& c : components_) list.push_back(c.get());
    for (Component* c : list) {
        // Checked again for each component, because an earlier one's moment may have destroyed
        // this one or switched the object back.
        if (!c->IsAlive() || activeInHierarchy() != nowActive) continue;
        nowActive ? world_->Activate(*c) : world_->Deactivate(*c);
    }
    const auto kids = transform.children_;
    // A child switched off by its own flag was inactive before and stays so, which ends the walk
    // for its whole subtree.
    for (Transform* k : kids)
        if (k->owner_->activeSelf_ && k->owner_->IsAlive()) k->owner_->ActivationChanged(nowActive);
}

std::string SceneObject::Path() const {
    std::string p = name;
    for (const Transform* t = transform.parent_; t; t = t->parent_) p = t->owner_->name + "/" + p;
    return p;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Owner and list entry are set before the world hears of the component, so code it runs can
    // already reach the object. The reference stays valid because moving the pointer does not move
    // the component.
    c.owner_ = this;
    components_.push_back(std::move(component));
    world_->RegisterComponent(c);
    if (!building_ && activeInHierarchy()) world_->Activate(c);
    return c;
}

void SceneObject::CollectInChildren(std::vector<Component*>& out, bool includeInactive) const {
    // An inactive object cuts off its whole subtree unless inactive ones are wanted.
    if (!IsAlive() || (!includeInactive && !activeInHierarchy())) return;
    for (const auto& c : components_)
        if (c->IsAlive()) out.push_back(c.get());
    for (const Transform* k : transform.children_) k->owner_->CollectInChildren(out, includeInactive);
}

void SceneObject::LacksComponent(const std::type_info& type) const {
    const ComponentType* known = ComponentType::Find(std::type_index(type));
    throw AssetError(Path() + ": the object has no " + (known ? known->name : std::string(type.name())) +
                     " component, which the game needs on it");
}

}  // namespace platform
