#pragma once
// The common part of the 2D colliders: trigger flag, offset, collision layer, and how the shape sits on
// the body that carries it. A collider rides on the nearest Rigidbody2D of its object or its ancestors;
// without one, its object gets a body of its own that follows the transform.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/FieldCodec.h"

class b2Fixture;

namespace platform {

namespace detail {
struct BodyNode;
}

class Rigidbody2D;
class Transform;

/// A collider's shape as it stands now, in the frame of the body that carries it (world units, no scale).
struct ColliderShape {
    enum class Kind { Circle, Box };
    Kind kind = Kind::Circle;
    Vector2 center;
    float radius = 0;  // circle
    Vector2 halfSize;  // box
    float angle = 0;   // box, radians relative to the body
    /// Within a tenth of a thousandth of a unit: closer changes are not worth rebuilding for.
    bool NearlyEquals(const ColliderShape& other) const;
};

class Collider2D : public Component {
  public:
    bool isTrigger = false;
    /// In the object's local space, so it scales and turns with the object.
    Vector2 offset;
    /// Pairs whose layers are set apart in the physics facility never meet (hazards skip each other).
    std::string layer = "Default";

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("isTrigger", isTrigger);
        v("offset", offset, kCoordinate);
        v("layer", layer);
    }

    /// The body this collider rides on, or nullptr when its object and ancestors have none.
    Rigidbody2D* attachedRigidbody() const;
    /// The shape now, placed in the frame of `body`, the transform of the object whose body carries it;
    /// `lossyScale` is this object's, which the facility has at hand.
    virtual ColliderShape ShapeIn(const Transform& body, Vector3 lossyScale) const = 0;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    /// Where `offset` lands in the body's frame; `lossyScale` is this object's, as the shape has it.
    Vector2 CenterIn(const Transform& body, Vector3 lossyScale) const;
    /// This object's turn relative to the body, in radians.
    float AngleIn(const Transform& body) const;

  private:
    friend class PhysicsSystem;

    detail::BodyNode* node_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    ColliderShape applied_;
    bool appliedTrigger_ = false;
    std::string appliedLayer_;
    // Parents from this object up to the body's owner (or the root) when attached: a change means a
    // reparenting, which may put the collider on another body.
    std::vector<const Transform*> chain_;
    int index_ = -1;  // in the facility's list while switched on
};

}  // namespace platform
