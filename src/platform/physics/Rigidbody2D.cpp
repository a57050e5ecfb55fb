/*
 * Routes velocity, force and sleep calls either to Box2D or to held fields, which stand in while
 * no body exists and, for velocity, while the body coasts. A coasting body sleeps in Box2D, so its
 * velocity there means nothing. Enabling and disabling register with the world's physics, if it
 * has one.
 */
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "platform/data/ComponentRegistry.h"
#include "platform/physics/Physics.h"

namespace platform {

MUMBO_COMPONENT(Rigidbody2D);

Vector2 Rigidbody2D::velocity() const {
    if (!body_ || coasting_) return heldVelocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    if (body_ && !coasting_)
        body_->SetLinearVelocity({v.x, v.y});
    else
        heldVelocity_ = v;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!pushable()) return;
    // An impulse changes velocity at once by force / mass: 6 on a mass of 2 adds 3.
    if (mode == ForceMode2D::Impulse) {
        if (body_ && !coasting_)
            body_->ApplyLinearImpulseToCenter({force.x, force.y}, true);
        else if (body_)
            heldVelocity_ = heldVelocity_ + force * (1.0f / body_->GetMass());  // Box2D's inverse mass
        else
            heldVelocity_ = heldVelocity_ + force * (1.0f / std::max(mass, kMinMass));
    } else if (body_) {
        // Box2D spreads the force over the step, so it solves the body.
        if (coasting_) PhysicsSystem::Of(gameObject().world())->StopCoasting(*this);
        body_->ApplyForceToCenter({force.x, force.y}, true);
        forced_ = true;
    } else {
        heldForce_ = heldForce_ + force;  // handed to the body when it is built, before its first step
    }
}

// Coasting counts as awake, since the body still moves though Box2D has it asleep.
bool Rigidbody2D::IsAwake() const {
    return body_ && (coasting_ || body_->IsAwake());
}

void Rigidbody2D::WakeUp() {
    if (body_ && !coasting_) body_->SetAwake(true);
}

// Needs a built body.
void Rigidbody2D::Coast() {
    const b2Vec2 v = body_->GetLinearVelocity();
    heldVelocity_ = {v.x, v.y};
    const b2Vec2 c = body_->GetWorldCenter();
    coastAt_ = {c.x, c.y};
    behind_ = false;
    coasting_ = true;
    // Must come after the velocity is read, because Box2D zeroes it when putting a body to sleep.
    body_->SetAwake(false);
}

void Rigidbody2D::OnEnable() {
    if (PhysicsSystem* physics = PhysicsSystem::Of(gameObject().world())) physics->Add(*this);
}

void Rigidbody2D::OnDisable() {
    if (PhysicsSystem* physics = PhysicsSystem::Of(gameObject().world())) physics->Remove(*this);
}

}  // namespace platform
