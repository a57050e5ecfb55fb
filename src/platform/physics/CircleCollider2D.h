#pragma once
#include "platform/physics/Collider2D.h"

namespace platform {

/// A circle; its radius grows with the larger of the object's world x and y scale.
class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        Collider2D::Fields(v);
        v("radius", radius, kLength);
    }

    ColliderShape ShapeIn(const Transform& body, Vector3 lossyScale) const override;
};

}  // namespace platform
