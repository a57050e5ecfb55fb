#pragma once
#include "platform/physics/Collider2D.h"

namespace platform {

/// A box; its size follows the object's world scale per axis and it turns with the object.
class BoxCollider2D : public Collider2D {
  public:
    Vector2 size{1, 1};

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        Collider2D::Fields(v);
        v("size", size, kLength);
    }

    ColliderShape ShapeIn(const Transform& body, Vector3 lossyScale) const override;
};

}  // namespace platform
