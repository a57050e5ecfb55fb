/*
 * Turns the box's size and the object's scale into a shape in the body's frame.
 */
#include "platform/physics/BoxCollider2D.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"

namespace platform {

MUMBO_COMPONENT(BoxCollider2D);

ColliderShape BoxCollider2D::ShapeIn(const Transform& body, Vector3 s) const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.center = CenterIn(body, s);
    // A mirrored object has a negative scale, but half extents must not be: size 2 at scale -3
    // gives 3.
    shape.halfSize = {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
    shape.angle = AngleIn(body);
    return shape;
}

}  // namespace platform
