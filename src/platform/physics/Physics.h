#pragma once
// The physics facility: one Box2D world stepped in fixed steps of scaled time. Before a step, transforms
// moved by code, tweens or parents are pushed to their bodies and collider shapes follow their objects'
// scale; after it, moving bodies are pulled into their transforms and the trigger entries that Box2D
// found are handed to the components of both objects.
//
// Box2D only makes contacts where a dynamic body takes part, yet every trigger must meet everything.
// So trigger colliders on anything that is not a dynamic body ride on a dynamic "sensor body" of their
// own, without gravity, which is placed where its owner stands before every step.
//
// A body that nothing can push (sensors only, no gravity, no drag, no force, no turning, too fast to
// fall asleep) would only go in a straight line, yet Box2D would solve it as an island of its own on
// every step. Such a body coasts: it is kept asleep in Box2D, where its contacts with awake bodies are
// still tested, and moved after the step by the very arithmetic Box2D's solver would use.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Systems.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsLayers.h"

class b2Body;
class b2World;
struct b2Vec2;

namespace platform {

namespace detail {
struct BodyNode;
}

class Collider2D;
struct ColliderShape;
class Rigidbody2D;

class PhysicsSystem : public WorldSystem {
  public:
    /// Enough steps to catch up the longest frame the clock lets through (1/3 s), so a stall never slows
    /// physics against timers and tweens; only a time scale above 1 can ask for more, and that is dropped.
    static constexpr int kMaxStepsPerFrame = static_cast<int>(Time::kMaxDelta / Time::kFixedStep + 0.5);

    explicit PhysicsSystem(const SystemOptions& options = {});
    ~PhysicsSystem() override;

    /// The world's physics, or nullptr when it runs without.
    static PhysicsSystem* Of(const World& world);

    Phase phase() const override { return Phase::Physics; }
    void Run(World& world) override;
    void OnObjectDestroyed(SceneObject& object) override;
    void OnSceneUnloaded(World& world) override;

    /// One fixed step now: push moved transforms, step, pull moving bodies, deliver trigger entries.
    void Step();

    /// The world's gravity, in world units per second squared (y up).
    Vector2 gravity() const;
    /// Sets the world's gravity, in world units per second squared.
    void SetGravity(Vector2 g);
    /// The named collision layers and which of them meet.
    PhysicsLayers& layers() { return layers_; }
    /// Box2D bodies alive now, sensor bodies included; tools and tests check that nothing lingers.
    int bodyCount() const;
    /// Bodies that coast on this step, moved by the facility instead of Box2D's solver.
    int coastingCount() const { return coasting_; }

  private:
    friend class Rigidbody2D;
    friend class Collider2D;
    struct Listener;
    using Node = detail::BodyNode;
    struct Entry {
        Ref<Collider2D> a, b;
    };

    // Registration, from the components' enabling moments. Building waits for the next step; taking
    // apart happens at once, so a switched-off collider ends its contacts now.
    void Add(Rigidbody2D& body);
    void Remove(Rigidbody2D& body);
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);

    // Before a step.
    void Prepare();
    void ReattachAll();
    void ReattachMoved();
    void SyncBody(Node& node);
    void ChangeType(Node& node);
    void SyncFixture(Collider2D& collider);
    static bool KeepsMass(const Node& node, const ColliderShape& was, const ColliderShape& now);
    void Refilter();
    void ApplyMass(Node& node);
    const Transform::Pose& PoseOf(Node& node) const;
    void PushPose(Node& node);
    void Place(b2Body& body, b2Vec2 at, float angle, Rigidbody2D* coasting);
    void StartCoasting();
    bool CanCoast(const Node& node) const;
    static bool MeetsRestingBody(const b2Body& body);
    void CatchUp(Rigidbody2D& rb);
    void StopCoasting(Rigidbody2D& rb);
    static bool KeepsCoasting(const Node& node);
    /// The node's rigid body while it coasts, or nullptr.
    static Rigidbody2D* CoastingBody(const Node& node);
    // After a step.
    void Coast(b2Body& body, Rigidbody2D& rb);
    void Pull(Node& node);
    void Deliver();
    void Tell(SceneObject& object, SceneObject& other);

    // Bodies and fixtures.
    Node& NodeOf(SceneObject& owner, Rigidbody2D* body);
    Node* NodeAt(const SceneObject& object) const;
    SceneObject& OwnerFor(Collider2D& collider) const;
    std::vector<const Transform*> ChainFor(const Collider2D& collider, const SceneObject& owner) const;
    void Attach(Collider2D& collider);
    void Detach(Collider2D& collider);
    void DestroyNode(Node& node);
    void DestroyBodies(Node& node);
    b2Body* MakeBody(const Node& node, int type, bool sensor);
    b2Body& MainBody(Node& node);
    b2Body& SensorBody(Node& node);
    void MakeFixture(Collider2D& collider, Node& node);
    void DestroyFixture(Collider2D& collider);
    void RemoveFromList(Collider2D& collider);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    PhysicsLayers layers_;
    int appliedLayerRevision_ = 0;
    std::vector<std::unique_ptr<Node>> nodes_;
    std::unordered_map<const SceneObject*, Node*> byOwner_;
    std::vector<Collider2D*> colliders_;  // switched on
    // Beside each of colliders_: whether it is attached to a node other than its own object's rigid
    // body, and so may have to move to another when it or a parent is reparented.
    std::vector<std::uint8_t> rides_;
    std::vector<Node*> stopping_;  // bodies that may coast no more, while a step is prepared
    std::vector<Entry> pending_;   // filled by Box2D during a step, delivered after it
    double accumulator_ = 0;
    bool attachDirty_ = false;  // a body came or went: every collider checks where it rides
    // Box2D looks for new contacts as a step starts when anything was placed or made since the last; the
    // facility does it for Box2D then, as it must know them before the step.
    bool findsContacts_ = false;
    int coasting_ = 0;
    long long steps_ = 0;  // counts steps, so that a pose worked out on one serves that step only
};

}  // namespace platform
