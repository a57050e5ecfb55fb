#include "platform/physics/BoxCollider2D.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/data/ComponentRegistry.h"

namespace platform {

MUMBO_COMPONENT(BoxCollider2D);

void BoxCollider2D::CheckFields(JsonFieldReader& r) const {
    if (size.x < 0 || size.y < 0) r.FailAt("size", "a size cannot be negative");
}

ColliderShape BoxCollider2D::ShapeIn(const Transform& body, Vector3 s) const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.center = CenterIn(body, s);
    shape.halfSize = {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
    shape.angle = AngleIn(body);
    return shape;
}

}  // namespace platform
