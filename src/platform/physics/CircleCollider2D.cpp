#include "platform/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"

namespace platform {

MUMBO_COMPONENT(CircleCollider2D);

void CircleCollider2D::CheckFields(JsonFieldReader& r) const {
    if (radius < 0) r.FailAt("radius", "a radius cannot be negative");
}

ColliderShape CircleCollider2D::ShapeIn(const Transform& body, Vector3 s) const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Circle;
    shape.center = CenterIn(body, s);
    shape.radius = radius * std::max(std::fabs(s.x), std::fabs(s.y));
    return shape;
}

}  // namespace platform
