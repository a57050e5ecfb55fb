/*
 * Works out the circle in the body's frame from its offset, radius and scale.
 */
#include "platform/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"

namespace platform {

MUMBO_COMPONENT(CircleCollider2D);

ColliderShape CircleCollider2D::ShapeIn(const Transform& body, Vector3 s) const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Circle;
    shape.center = CenterIn(body, s);
    // A circle cannot stretch, so the larger scale wins, sign dropped: radius 0.5 at scale (-3, 2)
    // gives 1.5.
    shape.radius = radius * std::max(std::fabs(s.x), std::fabs(s.y));
    return shape;
}

}  // namespace platform
