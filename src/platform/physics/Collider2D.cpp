/*
 * Places a collider in the frame of the body that carries it, and registers it with its world's
 * physics system while it is enabled. Concrete shapes take their centre and angle from the helpers
 * here, which treat a collider on the body's own object as a special case free of world-space
 * rounding.
 */
#include "platform/physics/Collider2D.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody2D.h"

namespace platform {

bool ColliderShape::NearlyEquals(const ColliderShape& o) const {
    constexpr float kTolerance = 1e-4f;
    auto near = [](float a, float b) { return std::fabs(a - b) <= kTolerance; };
    return kind == o.kind && near(center.x, o.center.x) && near(center.y, o.center.y) &&
           near(radius, o.radius) && near(halfSize.x, o.halfSize.x) && near(halfSize.y, o.halfSize.y) &&
           near(angle, o.angle);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // The climb starts at this object, so the nearest body wins; one that is not active and
    // enabled is passed over and the search goes on upwards.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (Rigidbody2D* body : t->gameObject().GetComponents<Rigidbody2D>())
            if (body->isActiveAndEnabled()) return body;
    return nullptr;
}

Vector2 Collider2D::CenterIn(const Transform& body, Vector3 lossyScale) const {
    const Transform& t = transform();
    // On its own body: exact, with no round trip through world space to jitter the shape.
    if (&t == &body) return {offset.x * lossyScale.x, offset.y * lossyScale.y};
    const Vector3 world = t.TransformPoint(Vector3(offset));
    const Vector3 origin = body.position();
    // The negated angle undoes the body's turn: with the body at 90 degrees, a world difference of
    // (0, 2) becomes (2, 0).
    const float a = -body.rotation() * math::kDeg2Rad;
    const float c = std::cos(a), s = std::sin(a);
    const float dx = world.x - origin.x, dy = world.y - origin.y;
    return {dx * c - dy * s, dx * s + dy * c};
}

float Collider2D::AngleIn(const Transform& body) const {
    const Transform& t = transform();
    return &t == &body ? 0.0f : (t.rotation() - body.rotation()) * math::kDeg2Rad;
}

void Collider2D::OnEnable() {
    if (PhysicsSystem* physics = PhysicsSystem::Of(gameObject().world())) physics->Add(*this);
}

void Collider2D::OnDisable() {
    if (PhysicsSystem* physics = PhysicsSystem::Of(gameObject().world())) physics->Remove(*this);
}

}  // namespace platform
