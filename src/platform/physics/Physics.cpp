#include "platform/physics/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/base/AssetError.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace platform {

namespace detail {
/// What the facility keeps for one object that owns bodies: a Rigidbody2D, or a collider-only object.
struct BodyNode {
    SceneObject* owner = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // nullptr: colliders without a rigid body
    b2Body* main = nullptr;            // the rigid body, or a kinematic one for solid collider-only shapes
    b2Body* sensor = nullptr;          // triggers, whenever `main` is not dynamic
    std::vector<Collider2D*> colliders;
    RigidbodyType2D appliedType = RigidbodyType2D::Dynamic;
    float appliedMass = 0;
    Vector3 lastPosition;  // the transform as last pushed or pulled: anything else means it was moved
    float lastRotation = 0;
    bool needsSync = false;  // shapes changed in place: the broad phase must hear of it
    bool massDirty = true;
    bool mayCoast = false;  // while a step is prepared
    Transform::Pose pose;   // the owner's as of step `posedAt`: no transform moves while one is prepared
    long long posedAt = -1;
    size_t index = 0;  // in nodes_

    bool dynamic() const { return rigidbody && appliedType == RigidbodyType2D::Dynamic; }
};
}  // namespace detail

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kStep = static_cast<float>(Time::kFixedStep);
constexpr float kMinExtent = 0.001f;  // Box2D cannot take a shape of no size
// Frame deltas summed up land a hair short of a whole step; without slack 60 fps would skip steps.
constexpr double kStepSlack = 1e-9;
constexpr float kDefaultGravity = -9.81f;

b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

std::uintptr_t NodeKeyOf(const b2Fixture* f) {
    return const_cast<b2Fixture*>(f)->GetBody()->GetUserData().pointer;
}

void WriteCircle(const ColliderShape& s, b2CircleShape& circle) {
    circle.m_radius = std::max(s.radius, kMinExtent);
    circle.m_p = ToB2(s.center);
}

void WriteBox(const ColliderShape& s, b2PolygonShape& box) {
    box.SetAsBox(std::max(s.halfSize.x, kMinExtent), std::max(s.halfSize.y, kMinExtent), ToB2(s.center),
                 s.angle);
}

/// Rewrites a fixture's shape where it is: cheaper than a new fixture, and its contacts carry on.
void Reshape(b2Shape& shape, const ColliderShape& s) {
    if (shape.GetType() == b2Shape::e_circle)
        WriteCircle(s, static_cast<b2CircleShape&>(shape));
    else
        WriteBox(s, static_cast<b2PolygonShape&>(shape));
}

bool Same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool Same(b2Vec2 a, b2Vec2 b) {
    return Same(a.x, b.x) && Same(a.y, b.y);
}

// A shape's tight box placed at `xf`, by Box2D's own arithmetic; a circle's (every hazard's, twice a step)
// is worked out here rather than through a call into the library.
b2AABB TightBox(const b2Shape& shape, const b2Transform& xf, int32 child) {
    b2AABB aabb;
    if (shape.GetType() != b2Shape::e_circle) {
        shape.ComputeAABB(&aabb, xf, child);
        return aabb;
    }
    const auto& circle = static_cast<const b2CircleShape&>(shape);
    const b2Vec2 p = xf.p + b2Mul(xf.q, circle.m_p);
    aabb.lowerBound.Set(p.x - circle.m_radius, p.y - circle.m_radius);
    aabb.upperBound.Set(p.x + circle.m_radius, p.y + circle.m_radius);
    return aabb;
}

// Hands `visit` each broad-phase proxy of the fixture, with the tight box of its shape at `xf`; stops
// at the first it answers false to, and says whether it answered true to all.
template <class Visit>
bool EachProxy(const b2Fixture& fixture, const b2Transform& xf, Visit visit) {
    const b2Shape& shape = *fixture.GetShape();
    const int32 children = shape.GetType() == b2Shape::e_circle ? 1 : shape.GetChildCount();
    for (int32 child = 0; child < children; ++child) {
        // The proxy's own box is the first member of Box2D's record of it, which also holds its id.
        const auto& proxy = reinterpret_cast<const b2FixtureProxy&>(fixture.GetAABB(child));
        if (!visit(proxy.proxyId, TightBox(shape, xf, child))) return false;
    }
    return true;
}

template <class Visit>
bool EachProxy(const b2Body& body, const b2Transform& xf, Visit visit) {
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
        if (!EachProxy(*f, xf, visit)) return false;
    return true;
}

// Whether b2Body::SetTransform would leave a fixture's broad-phase proxies where they are: each tree box
// still holds the shape and is not far too loose for it (the very test Box2D makes, with no move).
bool ProxiesHold(const b2BroadPhase& broadPhase, const b2Fixture& fixture, const b2Transform& xf) {
    const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
    return EachProxy(fixture, xf, [&](int32 proxyId, const b2AABB& aabb) {
        const b2AABB& tree = broadPhase.GetFatAABB(proxyId);
        b2AABB loosest;
        loosest.lowerBound = aabb.lowerBound - r - 4.0f * r;
        loosest.upperBound = aabb.upperBound + r + 4.0f * r;
        return tree.Contains(aabb) && loosest.Contains(tree);
    });
}

// Whether the tree boxes of every fixture of `body` hold its shapes placed at `xf`.
bool BoxesHold(const b2BroadPhase& broadPhase, const b2Body& body, const b2Transform& xf) {
    return EachProxy(body, xf, [&](int32 proxyId, const b2AABB& aabb) {
        return broadPhase.GetFatAABB(proxyId).Contains(aabb);
    });
}

// A coasting body goes on in a straight line, so its tree boxes are rebuilt reaching thirty times as far
// ahead of it as Box2D's own (which reach four steps of travel ahead): it leaves them far less often, and
// every rebuild is a walk down the whole tree. Wider boxes only mean contacts that exist earlier; a trigger
// entry still comes on the step its shapes first overlap, as every box holds its shape when contacts are
// found.
constexpr float kCoastAhead = 30;

// Tells the broad phase of a body's move to `xf` by `displacement`, as Box2D's own synchronisation of a
// moving body does: tree boxes it has left are rebuilt, widened ahead of it.
void MoveBoxes(b2BroadPhase& broadPhase, const b2Body& body, const b2Transform& xf, b2Vec2 displacement) {
    EachProxy(body, xf, [&](int32 proxyId, const b2AABB& aabb) {
        broadPhase.MoveProxy(proxyId, aabb, displacement);
        return true;
    });
}

// Whether a body at `c` going at `v` may coast. One on an axis stays in Box2D: its solver keeps the sign
// of a zero coordinate, where a SetTransform would make it a plus zero. And one this fast gathers no
// sleep time in Box2D's own sleep test, so it would never be put to sleep.
bool KeepsItsWay(b2Vec2 c, b2Vec2 v) {
    return c.x != 0 && c.y != 0 && b2Dot(v, v) > b2_linearSleepTolerance * b2_linearSleepTolerance;
}

// Whether b2Body::SetTransform to `at`, unturned, would change nothing but the start of the body's sweep
// (which Box2D sets again before a step reads it, for every body that is not static): it stands there
// bit for bit and its proxies hold. Turned bodies always move: their sine and cosine are Box2D's to make.
bool StandsAt(const b2BroadPhase& broadPhase, const b2Body& body, b2Vec2 at, float angle) {
    if (!Same(angle, 0.0f) || body.GetType() == b2_staticBody || !body.IsEnabled()) return false;
    b2Transform xf;
    xf.p = at;
    xf.q.SetIdentity();
    const b2Transform& now = body.GetTransform();
    if (!Same(now.p, at) || !Same(now.q.s, xf.q.s) || !Same(now.q.c, xf.q.c) || !Same(body.GetAngle(), angle))
        return false;
    if (!Same(body.GetWorldCenter(), b2Mul(xf, body.GetLocalCenter()))) return false;
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext())
        if (!ProxiesHold(broadPhase, *f, xf)) return false;
    return true;
}

}  // namespace

/// Box2D's callbacks: records trigger entries during the step and keeps apart what must not meet.
/// Never calls game code: the step is locked while these run.
struct PhysicsSystem::Listener : b2ContactListener, b2ContactFilter {
    explicit Listener(std::vector<Entry>& out) : pending(out) {}

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const b2Filter& fa = a->GetFilterData();
        const b2Filter& fb = b->GetFilterData();
        if ((fa.maskBits & fb.categoryBits) == 0 || (fb.maskBits & fa.categoryBits) == 0) return false;
        return NodeKeyOf(a) != NodeKeyOf(b);  // an owner's own main and sensor bodies
    }

    void BeginContact(b2Contact* contact) override {
        const b2Fixture* a = contact->GetFixtureA();
        const b2Fixture* b = contact->GetFixtureB();
        if (!a->IsSensor() && !b->IsSensor()) return;
        pending.push_back({Ref<Collider2D>(ColliderOf(a)), Ref<Collider2D>(ColliderOf(b))});
    }

    std::vector<Entry>& pending;
};

MUMBO_SYSTEM(PhysicsSystem);

PhysicsSystem::PhysicsSystem(const SystemOptions&)
    : world_(std::make_unique<b2World>(b2Vec2(0, kDefaultGravity))),
      listener_(std::make_unique<Listener>(pending_)) {
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
}

PhysicsSystem::~PhysicsSystem() {
    // Components outliving the facility must not hold on to its bodies.
    for (Collider2D* c : colliders_) {
        c->node_ = nullptr;
        c->fixture_ = nullptr;
        c->index_ = -1;
    }
    for (auto& n : nodes_) {
        if (!n->rigidbody) continue;
        DestroyBodies(*n);
        n->rigidbody->node_ = nullptr;
    }
}

PhysicsSystem* PhysicsSystem::Of(const World& world) {
    return world.FindSystem<PhysicsSystem>();
}

Vector2 PhysicsSystem::gravity() const {
    const b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

void PhysicsSystem::SetGravity(Vector2 g) {
    world_->SetGravity(ToB2(g));
}

int PhysicsSystem::bodyCount() const {
    return world_->GetBodyCount();
}

// ---- The frame ----------------------------------------------------------------------------------

void PhysicsSystem::Run(World& world) {
    accumulator_ += world.time().deltaTime;
    for (int steps = 0; accumulator_ + kStepSlack >= Time::kFixedStep; ++steps) {
        if (steps == kMaxStepsPerFrame) {
            accumulator_ = 0;
            break;
        }
        accumulator_ -= Time::kFixedStep;
        Step();
        // A trigger that froze time (the pause trigger) freezes the rest of this frame as well.
        if (world.time().timeScale == 0) accumulator_ = 0;
    }
    accumulator_ = std::max(accumulator_, 0.0);
}

void PhysicsSystem::Step() {
    ++steps_;
    Prepare();
    world_->Step(kStep, kVelocityIterations, kPositionIterations);
    findsContacts_ = false;
    for (auto& n : nodes_) {
        if (Rigidbody2D* rb = CoastingBody(*n)) Coast(*rb->body_, *rb);
        Pull(*n);
    }
    Deliver();
}

void PhysicsSystem::OnObjectDestroyed(SceneObject& object) {
    for (const auto& component : object.components()) {
        if (auto* c = dynamic_cast<Collider2D*>(component.get()))
            Remove(*c);
        else if (auto* rb = dynamic_cast<Rigidbody2D*>(component.get()))
            Remove(*rb);
    }
}

void PhysicsSystem::OnSceneUnloaded(World&) {
    // What survived the load is rebuilt before the next step, from scratch.
    pending_.clear();
    accumulator_ = 0;
    const auto colliders = colliders_;
    for (Collider2D* c : colliders) Detach(*c);
    for (auto& n : nodes_) DestroyBodies(*n);
}

// ---- Registration -------------------------------------------------------------------------------

void PhysicsSystem::Add(Rigidbody2D& body) {
    if (body.node_) return;
    SceneObject& owner = body.gameObject();
    if (Node* existing = NodeAt(owner)) {
        if (existing->rigidbody) return;  // a second rigid body on one object has no say
        const auto colliders = existing->colliders;
        for (Collider2D* c : colliders) Detach(*c);  // the last one takes the collider-only node away
    }
    Node& node = NodeOf(owner, &body);
    body.node_ = &node;
    node.appliedType = body.bodyType;
    attachDirty_ = true;  // colliders below may ride on it now
}

void PhysicsSystem::Remove(Rigidbody2D& body) {
    Node* node = body.node_;
    if (!node) return;
    const auto colliders = node->colliders;
    for (Collider2D* c : colliders) Detach(*c);
    DestroyNode(*node);
}

void PhysicsSystem::Add(Collider2D& collider) {
    if (collider.index_ >= 0) return;
    collider.index_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&collider);
    rides_.push_back(false);
}

void PhysicsSystem::Remove(Collider2D& collider) {
    if (collider.index_ < 0) return;
    Detach(collider);
    RemoveFromList(collider);
}

void PhysicsSystem::RemoveFromList(Collider2D& collider) {
    const auto at = static_cast<size_t>(collider.index_);
    colliders_[at] = colliders_.back();
    colliders_[at]->index_ = collider.index_;
    colliders_.pop_back();
    rides_[at] = rides_.back();
    rides_.pop_back();
    collider.index_ = -1;
}

// ---- Before a step ------------------------------------------------------------------------------

void PhysicsSystem::Prepare() {
    if (attachDirty_)
        ReattachAll();
    else
        ReattachMoved();
    if (layers_.revision() != appliedLayerRevision_) Refilter();
    // Colliders switched on since the last step join their nodes first (a new node goes on the end).
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (!colliders_[i]->node_) Attach(*colliders_[i]);
    // Then one node at a time, all of it at once: its body, its shapes, its mass, its place.
    for (auto& n : nodes_) {
        if (n->rigidbody) SyncBody(*n);
        for (Collider2D* c : n->colliders) SyncFixture(*c);
        ApplyMass(*n);
        PushPose(*n);
        // Nothing another node does before the step changes whether this one may coast; a body that may
        // not stops once all are placed.
        n->mayCoast = CanCoast(*n);
        if (!n->mayCoast && CoastingBody(*n)) stopping_.push_back(n.get());
    }
    StartCoasting();
}

void PhysicsSystem::ReattachAll() {
    attachDirty_ = false;
    for (Collider2D* c : colliders_)
        if (c->node_ && c->node_->owner != &OwnerFor(*c)) Detach(*c);
}

void PhysicsSystem::ReattachMoved() {
    for (size_t i = 0; i < colliders_.size(); ++i) {
        if (!rides_[i]) continue;  // not attached, or on its own body, which is always the nearest
        Collider2D* c = colliders_[i];
        const Node& n = *c->node_;
        const Transform* t = c->transform().parent();
        bool holds = true;
        for (const Transform* expected : c->chain_) {
            if (t != expected) {
                holds = false;
                break;
            }
            t = t->parent();
        }
        if (holds && (n.rigidbody || t == nullptr)) continue;
        if (&OwnerFor(*c) != n.owner)
            Detach(*c);
        else
            c->chain_ = ChainFor(*c, *n.owner);
    }
}

void PhysicsSystem::SyncBody(Node& node) {
    Rigidbody2D& rb = *node.rigidbody;
    if (rb.coasting_) {
        if (KeepsCoasting(node)) return;  // nothing of the body changed
        StopCoasting(rb);                 // Box2D hears of the change with the body as it would have it
    }
    if (!node.main) {
        node.appliedType = rb.bodyType;
        rb.body_ = node.main = MakeBody(node, ToB2(rb.bodyType), false);
        node.main->SetLinearVelocity(ToB2(rb.heldVelocity_));
        if (rb.pushable()) {
            node.main->ApplyForceToCenter(ToB2(rb.heldForce_), true);
            rb.forced_ = true;
        }
        rb.heldForce_ = {};
        node.massDirty = true;
    } else if (rb.bodyType != node.appliedType) {
        ChangeType(node);
    }
    b2Body& b = *node.main;
    if (b.GetGravityScale() != rb.gravityScale) {
        b.SetGravityScale(rb.gravityScale);
        b.SetAwake(true);  // a sleeping ball armed with gravity must fall
    }
    if (b.GetLinearDamping() != rb.linearDrag) b.SetLinearDamping(rb.linearDrag);
    if (b.IsFixedRotation() != rb.fixedRotation) {
        b.SetFixedRotation(rb.fixedRotation);  // Box2D recomputes the mass here
        node.massDirty = true;
    }
    if (node.appliedMass != rb.mass) node.massDirty = true;
    if (b.IsEnabled() != rb.simulated) {
        b.SetEnabled(rb.simulated);
        findsContacts_ |= rb.simulated;
        if (node.sensor) node.sensor->SetEnabled(rb.simulated);
    }
}

void PhysicsSystem::ChangeType(Node& node) {
    Rigidbody2D& rb = *node.rigidbody;
    // Into or out of dynamic, the triggers move between the body and its sensor body: rebuild them all.
    if ((node.appliedType == RigidbodyType2D::Dynamic) != (rb.bodyType == RigidbodyType2D::Dynamic))
        for (Collider2D* c : node.colliders) DestroyFixture(*c);
    node.main->SetType(ToB2(rb.bodyType));
    node.main->SetAwake(true);
    node.appliedType = rb.bodyType;
    node.massDirty = true;
}

void PhysicsSystem::SyncFixture(Collider2D& collider) {
    if (!collider.node_) Attach(collider);
    Node& node = *collider.node_;
    Rigidbody2D* coasting = CoastingBody(node);
    if (collider.fixture_ &&
        (collider.isTrigger != collider.appliedTrigger_ || collider.layer != collider.appliedLayer_)) {
        if (coasting) StopCoasting(*coasting);
        DestroyFixture(collider);
    }
    const Transform& own = collider.transform();
    const Vector3 scale = &own == &node.owner->transform ? PoseOf(node).lossyScale : own.lossyScale();
    const ColliderShape shape = collider.ShapeIn(node.owner->transform, scale);
    if (collider.fixture_ && shape.NearlyEquals(collider.applied_)) return;
    const bool keepsMass = collider.fixture_ && KeepsMass(node, collider.applied_, shape);
    // Only a shape that grows or shrinks in place can change under a coasting body.
    if (coasting && coasting->coasting_ && !keepsMass) StopCoasting(*coasting);
    collider.applied_ = shape;
    if (collider.fixture_)
        Reshape(*collider.fixture_->GetShape(), shape);
    else
        MakeFixture(collider, node);
    node.needsSync = true;
    if (!keepsMass) node.massDirty = true;
}

bool PhysicsSystem::KeepsMass(const Node& node, const ColliderShape& was, const ColliderShape& now) {
    // The designer's mass sits at the centre of the shapes; turning is off, so the spread does not count.
    // A lone circle on the body's centre that only grows or shrinks (a pulsing hazard, a growing ball)
    // leaves every figure of the mass data as it was: recomputing it would write the same numbers.
    const auto centred = [](const ColliderShape& s) {
        return s.kind == ColliderShape::Kind::Circle && s.center.x == 0 && s.center.y == 0;
    };
    return node.dynamic() && node.main && node.rigidbody->fixedRotation && !node.massDirty &&
           node.appliedMass == node.rigidbody->mass && node.main->GetFixtureList() &&
           !node.main->GetFixtureList()->GetNext() && centred(was) && centred(now);
}

void PhysicsSystem::Refilter() {
    appliedLayerRevision_ = layers_.revision();
    for (Collider2D* c : colliders_) {
        if (!c->fixture_) continue;
        const int layer = layers_.IndexOf(c->appliedLayer_);
        b2Filter filter;
        filter.categoryBits = layers_.CategoryBits(layer);
        filter.maskBits = layers_.MaskBits(layer);
        c->fixture_->SetFilterData(filter);
    }
}

void PhysicsSystem::ApplyMass(Node& node) {
    if (!node.massDirty) return;
    node.massDirty = false;
    if (Rigidbody2D* coasting = CoastingBody(node)) StopCoasting(*coasting);
    if (!node.dynamic() || !node.main) return;
    // The designer's mass, spread the way the shapes are.
    float area = 0, inertia = 0;
    b2Vec2 moment(0, 0);
    for (b2Fixture* f = node.main->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData unit;
        f->GetShape()->ComputeMass(&unit, 1.0f);
        area += unit.mass;
        moment += unit.mass * unit.center;
        inertia += unit.I;
    }
    const float mass = std::max(node.rigidbody->mass, Rigidbody2D::kMinMass);
    b2MassData data;
    data.mass = mass;
    data.center = area > 0 ? (1.0f / area) * moment : b2Vec2(0, 0);
    data.I = area > 0 ? inertia * mass / area : 0;
    node.main->SetMassData(&data);
    node.appliedMass = node.rigidbody->mass;
}

const Transform::Pose& PhysicsSystem::PoseOf(Node& node) const {
    if (node.posedAt != steps_) {
        node.pose = node.owner->transform.pose();
        node.posedAt = steps_;
    }
    return node.pose;
}

void PhysicsSystem::PushPose(Node& node) {
    const Vector3 p = PoseOf(node).position;
    const float r = node.pose.rotation;
    if (node.needsSync || p != node.lastPosition || r != node.lastRotation) {
        node.needsSync = false;
        node.lastPosition = p;
        node.lastRotation = r;
        const b2Vec2 at(p.x, p.y);
        Rigidbody2D* coasting = CoastingBody(node);
        for (b2Body* b : {node.main, node.sensor}) {
            if (!b) continue;
            Place(*b, at, r * math::kDeg2Rad, b == node.main ? coasting : nullptr);
            if (!coasting) b->SetAwake(true);
        }
    }
    // A kinematic body's triggers ride on its sensor body at the same speed, so they stay together.
    if (node.sensor && node.main && node.rigidbody && node.appliedType == RigidbodyType2D::Kinematic) {
        node.sensor->SetLinearVelocity(node.main->GetLinearVelocity());
        node.sensor->SetAngularVelocity(node.main->GetAngularVelocity());
    }
}

// A pulsing hazard is placed where it stands on most steps, its grown shape still inside its broad-phase
// box: then SetTransform would only spend the time. Either way the world looks for new contacts as the
// step starts, as a SetTransform would make it.
void PhysicsSystem::Place(b2Body& body, b2Vec2 at, float angle, Rigidbody2D* coasting) {
    findsContacts_ = true;
    b2BroadPhase& broadPhase = const_cast<b2BroadPhase&>(world_->GetContactManager().m_broadPhase);
    if (coasting && Same(angle, body.GetAngle())) {
        // Box2D hears of a coasting body's place when it needs it; only boxes it has left are rebuilt,
        // ahead of it, as for a move.
        coasting->coastAt_ = {at.x, at.y};
        coasting->behind_ = true;
        b2Transform xf = body.GetTransform();
        xf.p = at;
        if (!BoxesHold(broadPhase, body, xf))
            MoveBoxes(broadPhase, body, xf, kCoastAhead * kStep * ToB2(coasting->heldVelocity_));
        return;
    }
    if (StandsAt(broadPhase, body, at, angle)) return;
    body.SetTransform(at, angle);
    if (!coasting) return;
    const b2Vec2 c = body.GetWorldCenter();
    coasting->coastAt_ = {c.x, c.y};
    coasting->behind_ = false;
}

void PhysicsSystem::StartCoasting() {
    coasting_ = 0;
    for (Node* n : stopping_) StopCoasting(*n->rigidbody);
    stopping_.clear();
    // Box2D finds the step's new contacts first thing in the step; found now (the same ones), they and
    // the contacts found before show which coasting bodies it will test on this step, and those must be
    // where they are. Catching one up may move its boxes, and so find more.
    do {
        if (findsContacts_) {
            findsContacts_ = false;
            const_cast<b2ContactManager&>(world_->GetContactManager()).FindNewContacts();
        }
        for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext())
            for (b2Fixture* f : {c->GetFixtureA(), c->GetFixtureB()}) {
                Rigidbody2D* rb = reinterpret_cast<Node*>(f->GetBody()->GetUserData().pointer)->rigidbody;
                if (rb && rb->coasting_ && rb->behind_ && f->GetBody() == rb->body_) CatchUp(*rb);
            }
    } while (findsContacts_);
    // Box2D tests a contact only while one of its bodies is awake, so a coasting body would miss the
    // shapes of sleeping and static bodies: one that touches such a body in the broad phase is solved as
    // usual on this step. Bodies that coast already count as asleep, so of two coasting bodies that
    // touch, the later one stays awake.
    for (auto& n : nodes_) {
        if (!n->mayCoast) continue;
        Rigidbody2D& rb = *n->rigidbody;
        if (MeetsRestingBody(*n->main)) {
            if (rb.coasting_) StopCoasting(rb);
            continue;
        }
        if (!rb.coasting_) rb.Coast();
        ++coasting_;
    }
}

void PhysicsSystem::CatchUp(Rigidbody2D& rb) {
    if (!rb.behind_) return;
    rb.body_->SetTransform(ToB2(rb.coastAt_), rb.body_->GetAngle());
    rb.behind_ = false;
    findsContacts_ = true;
}

void PhysicsSystem::StopCoasting(Rigidbody2D& rb) {
    CatchUp(rb);
    rb.coasting_ = false;
    rb.body_->SetAwake(true);
    rb.body_->SetLinearVelocity(ToB2(rb.heldVelocity_));
}

Rigidbody2D* PhysicsSystem::CoastingBody(const Node& node) {
    return node.rigidbody && node.rigidbody->coasting_ ? node.rigidbody : nullptr;
}

bool PhysicsSystem::KeepsCoasting(const Node& node) {
    const Rigidbody2D& rb = *node.rigidbody;
    const b2Body& b = *node.main;
    return rb.bodyType == node.appliedType && b.GetGravityScale() == rb.gravityScale &&
           b.GetLinearDamping() == rb.linearDrag && b.IsFixedRotation() == rb.fixedRotation &&
           node.appliedMass == rb.mass && b.IsEnabled() == rb.simulated;
}

bool PhysicsSystem::CanCoast(const Node& node) const {
    if (!node.dynamic() || !node.main) return false;
    const b2Body& b = *node.main;
    const Rigidbody2D& rb = *node.rigidbody;
    const b2Vec2 g = world_->GetGravity();
    if (b.GetGravityScale() != 0 && (g.x != 0 || g.y != 0)) return false;
    // Any other change to a coasting body or its shapes stops it before this.
    if (rb.coasting_) return KeepsItsWay(ToB2(rb.coastAt_), ToB2(rb.heldVelocity_));
    if (node.sensor || rb.forced_ || !b.IsEnabled() || !b.IsAwake() || !b.IsFixedRotation() ||
        b.GetAngularVelocity() != 0 || b.GetLinearDamping() != 0 || b.GetLocalCenter().x != 0 ||
        b.GetLocalCenter().y != 0)
        return false;
    for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext())
        if (!f->IsSensor()) return false;
    return KeepsItsWay(b.GetWorldCenter(), b.GetLinearVelocity());
}

bool PhysicsSystem::MeetsRestingBody(const b2Body& body) {
    for (const b2ContactEdge* e = body.GetContactList(); e; e = e->next)
        if (!e->other->IsAwake()) return true;
    return false;
}

// ---- After a step -------------------------------------------------------------------------------

// What Box2D's island solver does to a lone body, operation for operation and in the same order. Its
// inverse mass is one over the mass, as SetMassData makes it; a coasting body has no force, torque,
// turning or inverse inertia, and no contact constraint to solve.
void PhysicsSystem::Coast(b2Body& body, Rigidbody2D& rb) {
    constexpr float h = kStep;
    const b2Vec2 from = ToB2(rb.coastAt_);
    b2Vec2 c = from;
    float a = body.GetAngle();
    b2Vec2 v = ToB2(rb.heldVelocity_);
    float w = 0;
    v += h * (1.0f / body.GetMass()) *
         (body.GetGravityScale() * body.GetMass() * world_->GetGravity() + b2Vec2(0, 0));
    w += h * 0.0f * 0.0f;
    v *= 1.0f / (1.0f + h * body.GetLinearDamping());
    w *= 1.0f / (1.0f + h * body.GetAngularDamping());
    const b2Vec2 translation = h * v;
    if (b2Dot(translation, translation) > b2_maxTranslationSquared)
        v *= b2_maxTranslation / translation.Length();
    c += h * v;
    a += h * w;
    rb.heldVelocity_ = {v.x, v.y};
    rb.coastAt_ = {c.x, c.y};
    if (!Same(a, body.GetAngle())) {
        body.SetTransform(c, a);  // with the mass on the body's origin, that is where the solver puts it
        rb.behind_ = false;
        findsContacts_ = true;
        return;
    }
    // Box2D hears of the move when it tests a contact of the body, or when the body leaves its tree
    // boxes; until then its idea of where the body is serves nothing.
    b2Transform xf = body.GetTransform();
    xf.p = c;
    b2BroadPhase& broadPhase = const_cast<b2BroadPhase&>(world_->GetContactManager().m_broadPhase);
    if (!BoxesHold(broadPhase, body, xf)) {
        MoveBoxes(broadPhase, body, xf, kCoastAhead * (c - from));
        findsContacts_ = true;
    }
    rb.behind_ = true;
}

void PhysicsSystem::Pull(Node& node) {
    if (!node.rigidbody) return;
    node.rigidbody->forced_ = false;  // Box2D clears the forces after every step
    if (!node.main || node.appliedType == RigidbodyType2D::Static) return;
    if (!node.main->IsEnabled() || !(node.main->IsAwake() || node.rigidbody->coasting_)) return;
    Transform& t = node.owner->transform;
    const b2Vec2 p = node.rigidbody->coasting_ ? ToB2(node.rigidbody->coastAt_) : node.main->GetPosition();
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        throw AssetError(node.owner->Path() +
                         ": its body's position is no number after a physics step: a size, speed or force "
                         "beyond what the game can play");
    // Read back what the hierarchy made of it, so the next push sees no move. A body that does not turn
    // leaves the rotation as the push found it.
    node.lastPosition = t.MoveTo({p.x, p.y, node.lastPosition.z});
    if (!node.rigidbody->fixedRotation) {
        t.SetRotation(node.main->GetAngle() / math::kDeg2Rad);
        node.lastRotation = t.rotation();
    }
}

void PhysicsSystem::Deliver() {
    if (pending_.empty()) return;
    std::vector<Entry> batch;
    batch.swap(pending_);
    // Box2D finds a step's contacts in an order its broad-phase tree makes, which depends on every body
    // it ever held; told in the order the colliders were made, the same meetings have the same outcome
    // whatever else the world holds or once held.
    for (Entry& e : batch)
        if (e.a && e.b && e.b->creationSerial() < e.a->creationSerial()) std::swap(e.a, e.b);
    std::stable_sort(batch.begin(), batch.end(), [](const Entry& x, const Entry& y) {
        const auto key = [](const Entry& e) {
            return std::pair(e.a ? e.a->creationSerial() : -1, e.b ? e.b->creationSerial() : -1);
        };
        return key(x) < key(y);
    });
    auto live = [](const Ref<Collider2D>& ref) {
        const Collider2D* c = ref.Get();
        return c && c->fixture_ && c->isActiveAndEnabled();
    };
    for (const Entry& e : batch) {
        // A collider switched off by an earlier entry of this step meets nothing more.
        if (!live(e.a) || !live(e.b)) continue;
        SceneObject& a = e.a->gameObject();
        SceneObject& b = e.b->gameObject();
        Tell(a, b);
        if (a.IsAlive() && b.IsAlive()) Tell(b, a);
    }
}

void PhysicsSystem::Tell(SceneObject& object, SceneObject& other) {
    // Objects destroyed at once keep their memory until the frame ends, so checking aliveness is safe.
    std::vector<Ref<Component>> listeners;
    listeners.reserve(object.components().size());
    for (const auto& c : object.components()) listeners.emplace_back(c.get());
    for (const auto& ref : listeners) {
        if (!object.IsAlive() || !other.IsAlive()) return;
        Component* c = ref.Get();
        if (c && c->isActiveAndEnabled()) c->OnTriggerEnter2D(other);
    }
}

// ---- Bodies and fixtures ------------------------------------------------------------------------

PhysicsSystem::Node& PhysicsSystem::NodeOf(SceneObject& owner, Rigidbody2D* body) {
    if (Node* existing = NodeAt(owner)) return *existing;
    auto node = std::make_unique<Node>();
    node->owner = &owner;
    node->rigidbody = body;
    node->lastPosition = owner.transform.position();
    node->lastRotation = owner.transform.rotation();
    node->index = nodes_.size();
    Node& n = *node;
    nodes_.push_back(std::move(node));
    byOwner_[&owner] = &n;
    return n;
}

PhysicsSystem::Node* PhysicsSystem::NodeAt(const SceneObject& object) const {
    const auto it = byOwner_.find(&object);
    return it == byOwner_.end() ? nullptr : it->second;
}

SceneObject& PhysicsSystem::OwnerFor(Collider2D& collider) const {
    for (const Transform* t = &collider.transform(); t; t = t->parent()) {
        const Node* n = NodeAt(t->gameObject());
        if (n && n->rigidbody) return t->gameObject();
    }
    return collider.gameObject();
}

std::vector<const Transform*> PhysicsSystem::ChainFor(const Collider2D& collider,
                                                      const SceneObject& owner) const {
    std::vector<const Transform*> chain;
    const bool ownBody = &owner == &collider.gameObject();
    if (ownBody && NodeAt(owner) && NodeAt(owner)->rigidbody) return chain;
    for (const Transform* t = collider.transform().parent(); t; t = t->parent()) {
        chain.push_back(t);
        if (&t->gameObject() == &owner) break;
    }
    return chain;
}

void PhysicsSystem::Attach(Collider2D& collider) {
    SceneObject& owner = OwnerFor(collider);
    Node& node = NodeOf(owner, nullptr);
    collider.node_ = &node;
    node.colliders.push_back(&collider);
    collider.chain_ = ChainFor(collider, owner);
    if (collider.index_ >= 0)
        rides_[static_cast<size_t>(collider.index_)] = !node.rigidbody || &owner != &collider.gameObject();
}

void PhysicsSystem::Detach(Collider2D& collider) {
    if (!collider.node_) return;
    DestroyFixture(collider);
    Node& node = *collider.node_;
    std::erase(node.colliders, &collider);
    collider.node_ = nullptr;
    collider.chain_.clear();
    if (collider.index_ >= 0) rides_[static_cast<size_t>(collider.index_)] = false;
    if (!node.rigidbody && node.colliders.empty()) DestroyNode(node);
}

void PhysicsSystem::DestroyNode(Node& node) {
    DestroyBodies(node);
    if (node.rigidbody) node.rigidbody->node_ = nullptr;
    byOwner_.erase(node.owner);
    const size_t at = node.index;
    std::swap(nodes_[at], nodes_.back());
    nodes_[at]->index = at;
    nodes_.pop_back();  // `node` is gone from here on
}

void PhysicsSystem::DestroyBodies(Node& node) {
    if (node.rigidbody) {
        Rigidbody2D& rb = *node.rigidbody;
        if (node.main) rb.heldVelocity_ = rb.velocity();
        rb.coasting_ = false;
        rb.behind_ = false;
        rb.body_ = nullptr;
        rb.sensorBody_ = nullptr;
    }
    for (Collider2D* c : node.colliders) c->fixture_ = nullptr;
    for (b2Body** b : {&node.main, &node.sensor}) {
        if (*b) world_->DestroyBody(*b);
        *b = nullptr;
    }
}

b2Body* PhysicsSystem::MakeBody(const Node& node, int type, bool sensor) {
    const Transform& t = node.owner->transform;
    const Vector3 p = t.position();
    b2BodyDef def;
    def.type = static_cast<b2BodyType>(type);
    def.position.Set(p.x, p.y);
    def.angle = t.rotation() * math::kDeg2Rad;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&node);
    if (sensor) {
        // Never asleep: a sleeping sensor would miss whatever sleeps next to it.
        def.gravityScale = 0;
        def.fixedRotation = true;
        def.allowSleep = false;
        def.enabled = !node.rigidbody || node.rigidbody->simulated;
    }
    return world_->CreateBody(&def);
}

b2Body& PhysicsSystem::MainBody(Node& node) {
    if (!node.main) node.main = MakeBody(node, b2_kinematicBody, false);  // collider-only solid shapes
    return *node.main;
}

b2Body& PhysicsSystem::SensorBody(Node& node) {
    if (!node.sensor) {
        node.sensor = MakeBody(node, b2_dynamicBody, true);
        if (node.rigidbody) node.rigidbody->sensorBody_ = node.sensor;
    }
    return *node.sensor;
}

void PhysicsSystem::MakeFixture(Collider2D& collider, Node& node) {
    const int layer = layers_.IndexOf(collider.layer);
    if (layer < 0)
        throw AssetError(collider.gameObject().Path() +
                         ": field \"layer\": no room left for the physics layer \"" + collider.layer + "\"");
    b2Body& body = collider.isTrigger && !node.dynamic() ? SensorBody(node) : MainBody(node);
    b2CircleShape circle;
    b2PolygonShape box;
    b2FixtureDef def;
    if (collider.applied_.kind == ColliderShape::Kind::Circle) {
        WriteCircle(collider.applied_, circle);
        def.shape = &circle;
    } else {
        WriteBox(collider.applied_, box);
        def.shape = &box;
    }
    def.isSensor = collider.isTrigger;
    def.density = 0;  // the mass comes from the rigid body's field
    def.filter.categoryBits = layers_.CategoryBits(layer);
    def.filter.maskBits = layers_.MaskBits(layer);
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
    collider.fixture_ = body.CreateFixture(&def);
    findsContacts_ = true;
    collider.appliedTrigger_ = collider.isTrigger;
    collider.appliedLayer_ = collider.layer;
}

void PhysicsSystem::DestroyFixture(Collider2D& collider) {
    if (!collider.fixture_) return;
    b2Body* body = collider.fixture_->GetBody();
    body->DestroyFixture(collider.fixture_);  // ends its contacts now
    collider.fixture_ = nullptr;
    Node& node = *collider.node_;
    node.massDirty = true;
    if (body->GetFixtureList()) return;
    // A helper body goes with its last shape; a rigid body stays without any.
    if (body == node.sensor) {
        world_->DestroyBody(body);
        node.sensor = nullptr;
        if (node.rigidbody) node.rigidbody->sensorBody_ = nullptr;
    } else if (!node.rigidbody) {
        world_->DestroyBody(body);
        node.main = nullptr;
    }
}

}  // namespace platform
