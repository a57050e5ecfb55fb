#pragma once
// A rigid body on a scene object. The physics facility builds the Box2D body for it lazily, before the
// next step, and keeps the designer fields below in step with it; until then velocity and pushes are held
// here, so game code may set them from Awake or Start.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/FieldCodec.h"

class b2Body;

namespace platform {

namespace detail {
struct BodyNode;
}

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

/// Force: spread over the next fixed step only. Impulse: changes the velocity at once.
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
  public:
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    /// Kilograms; the colliders only shape how it spreads.
    float mass = 1;
    /// Multiplies the world's gravity for this body; read before every step.
    float gravityScale = 1;
    /// Box2D linear damping, per second.
    float linearDrag = 0;
    bool fixedRotation = false;
    /// Off: the body takes no part in the simulation and its contacts end.
    bool simulated = true;

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("bodyType", bodyType);
        v("mass", mass, kMass);
        v("gravityScale", gravityScale, kSignedFactor);
        v("linearDrag", linearDrag, kFactor);
        v("fixedRotation", fixedRotation);
        v("simulated", simulated);
    }

    /// World units per second.
    Vector2 velocity() const;
    /// Sets the velocity, in world units per second; a body not made yet takes it when it is.
    void SetVelocity(Vector2 v);
    /// A force (newtons) acts over the next step only; an impulse (newton seconds) adds impulse ÷ mass to
    /// the velocity now. Kinematic and static bodies ignore both.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    /// False while Box2D lets the body sleep, and before it has a body at all. A coasting body is awake.
    bool IsAwake() const;
    /// Wakes the body, so that the next step moves it.
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsSystem;
    static constexpr float kMinMass = 1e-4f;  // Box2D treats no mass as a mass of one
    bool pushable() const { return bodyType == RigidbodyType2D::Dynamic; }
    // A coasting body is asleep in Box2D, which zeroes its velocity there: the velocity is kept here.
    void Coast();

    detail::BodyNode* node_ = nullptr;
    b2Body* body_ = nullptr;
    b2Body* sensorBody_ = nullptr;  // carries the trigger colliders of a body that is not dynamic
    Vector2 heldVelocity_;          // while there is no body, or while it coasts
    Vector2 heldForce_;
    bool coasting_ = false;  // moved by the facility after the step, not solved by Box2D
    // While it coasts: where the body is. Box2D may still have it where it last heard of it (behind_),
    // as long as the broad-phase boxes hold it here and no contact needs it.
    Vector2 coastAt_;
    bool behind_ = false;
    bool forced_ = false;  // a force waits for the next step
};

/// Scene files and the state dump name the body type; older files give 0, 1 or 2.
template <>
struct EnumNames<RigidbodyType2D> {
    static constexpr NamedValue<RigidbodyType2D> kNames[] = {{RigidbodyType2D::Dynamic, "Dynamic"},
                                                             {RigidbodyType2D::Kinematic, "Kinematic"},
                                                             {RigidbodyType2D::Static, "Static"}};
    static constexpr bool kAlsoByNumber = true;
};

}  // namespace platform
