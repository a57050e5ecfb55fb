/*
 * Runs the 2D physics system inside a whole world and checks what comes out of it. The shared
 * fixture builds objects that write each trigger entry they get into one journal, runs frames one
 * fixed step long with an optional move before each, and then compares the journal, transforms,
 * velocities and body count. Most groups are tables whose rows hold a small builder or action and
 * the numbers expected of it. The rest are single scenes about waking, event order, layers, scene
 * unloading and frozen time. The last test leaves the simulation aside and checks how body fields
 * are read from and written to JSON.
 */
#include "platform/physics/Physics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/AssetError.h"
#include "platform/core/World.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Template.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/CollisionRules.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/CaseName.h"

namespace platform {
namespace {

/// Writes "object<-other" into a journal shared by the whole test, which outlives the objects.
class Journal : public Component {
  public:
    // Must be set before the first entry, since it is used without a check; the fixture's Make
    // does so as it creates the object.
    std::vector<std::string>* out = nullptr;
    // The side that is told comes first: "A<-B" means that A heard of B. One contact between two
    // journalled objects therefore leaves two different lines.
    void OnTriggerEnter2D(SceneObject& other) override {
        out->push_back(gameObject().name + "<-" + other.name);
    }
};

// World, physics system and journal for one test. The builders are public and most are static, so
// the captureless lambdas in the tables can call them by class name.
class PhysicsTest : public ::testing::Test {
  public:
    // The system is declared further down but exists already here, because member initialisers run
    // before the constructor's body. The world and the fixture then share it.
    PhysicsTest() { world.AddSystem(system); }

    // The position is in world space even under a parent. An object made at x = 10 below a parent
    // at x = 10 starts with a local x of 0.
    SceneObject& Make(const char* name, Vector3 at, Transform* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent);
        o.transform.SetPosition(at);
        o.AddComponent<Journal>().out = &journal;
        return o;
    }
    // Gravity is off unless a test asks for it, so a body given a velocity drifts in a straight
    // line and its position can be worked out by hand.
    static Rigidbody2D& Body(SceneObject& o, RigidbodyType2D type = RigidbodyType2D::Dynamic,
                             float gravity = 0) {
        auto& rb = o.AddComponent<Rigidbody2D>();
        rb.bodyType = type;
        rb.gravityScale = gravity;
        return rb;
    }
    static CircleCollider2D& Circle(SceneObject& o, float radius, bool trigger,
                                    const char* layer = "Default") {
        auto& c = o.AddComponent<CircleCollider2D>();
        c.radius = radius;
        c.isTrigger = trigger;
        c.layer = layer;
        return c;
    }
    // The size is the full width and height: a box 0.5 wide reaches 0.25 to each side of its
    // object.
    static BoxCollider2D& Box(SceneObject& o, Vector2 size, bool trigger) {
        auto& c = o.AddComponent<BoxCollider2D>();
        c.size = size;
        c.isTrigger = trigger;
        return c;
    }
    // Each frame lasts one fixed step, so at a time scale of 1 the count of frames is also the
    // count of physics steps. The callback runs before the frame, so its moves are in place when
    // that frame's step starts.
    void Frames(int n, const std::function<void()>& eachFrame = {}) {
        for (int i = 0; i < n; ++i) {
            if (eachFrame) eachFrame();  // stands in for a tween or Update moving things
            world.RunFrame(Time::kFixedStep);
        }
    }
    // Counts whole entries, so the two directions of one pair are counted apart.
    long Told(const std::string& entry) const { return std::count(journal.begin(), journal.end(), entry); }
    // Sorts a copy, for tests that care which entries came and how often but not in what order.
    // The journal itself keeps the order of arrival.
    std::vector<std::string> SortedJournal() const {
        auto j = journal;
        std::sort(j.begin(), j.end());
        return j;
    }

    std::vector<std::string> journal;  // before the world, so it outlives every object
    World world;
    std::shared_ptr<PhysicsSystem> system = std::make_shared<PhysicsSystem>();
    PhysicsSystem& physics = *system;
};

/// Every table below names its rows; print that name instead of the bytes.
template <class Case>
requires requires(const Case& c) {
    // Types without a name member do not match, so googletest goes on printing them its own way.
    c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Writes the transform and never the body, so the physics system has to notice the change by
// itself. The step is in the parent's space, which for an object without a parent is the world's.
void MoveBy(SceneObject& o, Vector3 step) {
    o.transform.localPosition += step;
}

// ---- Trigger entries between every kind of pair ----------------------------------------------------

struct PairCase {
    const char* name;
    // Builds "A" and "B" apart and returns what moves them each frame; over 100 frames they pass through
    // each other (or meet and stay).
    std::function<void()> (*build)(PhysicsTest&);
    int entries;  // times each of the two is told of the other
};

// Takes WithParamInterface and not TestWithParam, because PhysicsTest already brings the Test base
// and a second one would make the class ambiguous. The other parameterised fixtures below do the
// same.
class PhysicsPairs : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PhysicsPairs, EachSideIsToldOncePerContact) {
    // Builders return an empty function when velocity or gravity does the moving; Frames then
    // skips the call.
    const auto move = GetParam().build(*this);
    Frames(100, move);
    std::vector<std::string> expected;
    // Two contacts give "A<-B" twice and "B<-A" twice once sorted. Comparing the whole journal
    // also catches entries too many, not just missing ones.
    for (int i = 0; i < GetParam().entries; ++i) expected.insert(expected.end(), {"A<-B", "B<-A"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SortedJournal(), expected);
}

const PairCase kPairs[] = {
    {"DynamicFallsThroughStaticTrigger",
     [](PhysicsTest& t) -> std::function<void()> {
         SceneObject& a = t.Make("A", {0, 2});
         PhysicsTest::Body(a, RigidbodyType2D::Dynamic, 1);
         PhysicsTest::Circle(a, 0.25f, false);
         PhysicsTest::Box(t.Make("B", {0, 0}), {4, 0.5f}, true);
         return {};
     },
     1},
    {"DynamicMeetsTweenMovedTrigger",
     [](PhysicsTest& t) -> std::function<void()> {
         SceneObject& a = t.Make("A", {0, 0});
         PhysicsTest::Body(a);
         PhysicsTest::Circle(a, 0.25f, false);
         SceneObject& b = t.Make("B", {3, 0});
         PhysicsTest::Circle(b, 0.25f, true);
         // Capturing a reference by reference binds to the object it names, so the function stays
         // usable after the builder returns, for as long as the world keeps the object. B goes
         // from 3 to -7 in 100 frames and touches A while their middles are within 0.5.
         return [&b] { MoveBy(b, {-0.1f, 0}); };
     },
     1},
    {"TwoCodeMovedColliderOnlyObjects",
     [](PhysicsTest& t) -> std::function<void()> {
         // Neither object has a Rigidbody2D, yet the pair must be told. They start 6 apart and
         // close by 0.1 a frame, so they cross about halfway through the run.
         SceneObject& a = t.Make("A", {-3, 0});
         PhysicsTest::Circle(a, 0.25f, true);
         SceneObject& b = t.Make("B", {3, 0});
         PhysicsTest::Box(b, {0.5f, 0.5f}, false);
         return [&a, &b] {
             MoveBy(a, {0.05f, 0});
             MoveBy(b, {-0.05f, 0});
         };
     },
     1},
    {"ChildMovedByItsParent",
     [](PhysicsTest& t) -> std::function<void()> {
         // Made through the world directly, so the parent has no journal and cannot add lines of
         // its own. Only the parent is moved; A keeps its local position and is carried along.
         SceneObject& parent = t.world.CreateObject("Parent");
         parent.transform.SetPosition({-3, 0});
         PhysicsTest::Circle(t.Make("A", {-3, 0}, &parent.transform), 0.25f, true);
         PhysicsTest::Circle(t.Make("B", {0, 0}), 0.25f, false);
         return [&parent] { MoveBy(parent, {0.1f, 0}); };
     },
     1},
    {"KinematicBodyMeetsStaticCollider",
     [](PhysicsTest& t) -> std::function<void()> {
         SceneObject& a = t.Make("A", {-3, 0});
         // Box2D by itself makes contacts only where at least one of the two bodies is dynamic,
         // and here neither object asks for a dynamic one. The entry is expected all the same. At
         // speed 4 the body travels from -3 to about 3.7 and passes right over B.
         PhysicsTest::Body(a, RigidbodyType2D::Kinematic).SetVelocity({4, 0});
         PhysicsTest::Circle(a, 0.25f, true);
         PhysicsTest::Box(t.Make("B", {0, 0}), {0.5f, 0.5f}, false);
         return {};
     },
     1},
    {"ObjectWithATriggerAndASolidCollider",
     [](PhysicsTest& t) -> std::function<void()> {
         SceneObject& a = t.Make("A", {-3, 0});
         PhysicsTest::Circle(a, 0.25f, true);
         PhysicsTest::Box(a, {0.5f, 0.5f}, false);
         SceneObject& b = t.Make("B", {0, 0});
         PhysicsTest::Body(b);
         PhysicsTest::Circle(b, 0.25f, true);
         return [&a] { MoveBy(a, {0.1f, 0}); };
     },
     2},  // B's trigger meets both of A's shapes; A's own two never meet each other
    {"HazardMeetsBall",
     [](PhysicsTest& t) -> std::function<void()> {
         // Two triggers on different layers do tell each other. They start 4 apart and close at 6
         // units a second, so they touch at a distance of 0.5 after about 35 frames.
         SceneObject& a = t.Make("A", {-2, 0});
         PhysicsTest::Body(a).SetVelocity({3, 0});
         PhysicsTest::Circle(a, 0.25f, true, "Hazard");
         SceneObject& b = t.Make("B", {2, 0});
         PhysicsTest::Body(b).SetVelocity({-3, 0});
         PhysicsTest::Circle(b, 0.25f, true);
         return {};
     },
     1},
    {"HazardsPassEachOtherUnseen",
     [](PhysicsTest& t) -> std::function<void()> {
         // The same flight as in the row above, with both on the layer "Hazard". No rule is set
         // here, so the silence comes from the layer rules the system starts with.
         SceneObject& a = t.Make("A", {-2, 0});
         PhysicsTest::Body(a).SetVelocity({3, 0});
         PhysicsTest::Circle(a, 0.25f, true, "Hazard");
         SceneObject& b = t.Make("B", {2, 0});
         PhysicsTest::Body(b).SetVelocity({-3, 0});
         PhysicsTest::Circle(b, 0.25f, true, "Hazard");
         return {};
     },
     0},
    {"TwoSolidCollidersAreNoTrigger",
     [](PhysicsTest& t) -> std::function<void()> {
         SceneObject& a = t.Make("A", {-2, 0});
         PhysicsTest::Body(a).SetVelocity({3, 0});
         PhysicsTest::Circle(a, 0.25f, false);
         PhysicsTest::Box(t.Make("B", {0, 0}), {0.5f, 0.5f}, false);
         return {};
     },
     0},
};

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsPairs, ::testing::ValuesIn(kPairs), CaseName());

// Guards the other side of the trigger tests: shapes that are not triggers must still block each
// other.
TEST_F(PhysicsTest, SolidCollidersStillCollide) {
    SceneObject& ball = Make("Ball", {-2, 0});
    Body(ball).SetVelocity({3, 0});
    Circle(ball, 0.25f, false);
    Box(Make("Wall", {0, 0}), {0.5f, 4}, false);
    Frames(60);
    // The wall's face is at -0.25 and the ball's radius is 0.25, so its middle stops near -0.5.
    // With no wall, 60 frames at speed 3 would take it from -2 to 1.
    EXPECT_LT(ball.transform.position().x, -0.49f);  // stopped at the wall's face, not through it
}

// ---- Switching a collider off and on ---------------------------------------------------------------

struct SwitchCase {
    const char* name;
    // The rows reach the same switch by different ways, two through setters and one by writing the
    // plain field "simulated", which the system must pick up on a later frame.
    void (*set)(SceneObject& a, bool on);
};

class PhysicsSwitches : public PhysicsTest, public ::testing::WithParamInterface<SwitchCase> {};

// A and B overlap from the start and never move, so the switch is the only thing that can end or
// begin their contact.
TEST_P(PhysicsSwitches, OffEndsTheContactAndOnBeginsANewOne) {
    SceneObject& a = Make("A", {0, 0});
    Body(a);
    Circle(a, 0.25f, false);
    Circle(Make("B", {0, 0.1f}), 0.25f, true);
    Frames(5);
    ASSERT_EQ(Told("B<-A"), 1);
    GetParam().set(a, false);
    Frames(5);
    // Switching off tells nobody anything; the count must simply stay where it was.
    EXPECT_EQ(Told("B<-A"), 1);
    GetParam().set(a, true);
    Frames(5);
    // A second entry proves that the first contact had really ended. A contact kept through the
    // switch would have had nothing new to tell.
    EXPECT_EQ(Told("B<-A"), 2);
    EXPECT_EQ(Told("A<-B"), 2);
}

const SwitchCase kSwitches[] = {
    {"ColliderComponent",
     [](SceneObject& a, bool on) { a.GetComponent<CircleCollider2D>()->SetEnabled(on); }},
    {"Object", [](SceneObject& a, bool on) { a.SetActive(on); }},
    {"BodySimulated", [](SceneObject& a, bool on) { a.GetComponent<Rigidbody2D>()->simulated = on; }},
};

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsSwitches, ::testing::ValuesIn(kSwitches), CaseName());

// ---- Forces and impulses -------------------------------------------------------------------------

struct PushCase {
    const char* name;
    ForceMode2D mode;
    bool beforeTheBodyIsBuilt;  // pushed in the frame the component was made
    Vector2 velocityAtOnce;
    Vector2 velocityAfterAStep;
};

class PhysicsPushes : public PhysicsTest, public ::testing::WithParamInterface<PushCase> {};

// With mass 2, a push of (6, -3) as an impulse changes the velocity by (3, -1.5) at once. As a
// force it changes nothing until a step has run, and then gives push times step over mass.
TEST_P(PhysicsPushes, ChangeVelocityByPushOverMass) {
    const PushCase& c = GetParam();
    SceneObject& a = Make("A", {0, 0});
    Rigidbody2D& rb = Body(a);
    rb.mass = 2;
    Circle(a, 0.5f, false);
    // One frame lets the system build the Box2D body. Rows that skip it push a component that has
    // no body yet, so the push must be kept and velocity() must already answer for it.
    if (!c.beforeTheBodyIsBuilt) Frames(1);
    rb.AddForce({6, -3}, c.mode);
    EXPECT_NEAR(rb.velocity().x, c.velocityAtOnce.x, 1e-5f);
    EXPECT_NEAR(rb.velocity().y, c.velocityAtOnce.y, 1e-5f);
    Frames(1);
    EXPECT_NEAR(rb.velocity().x, c.velocityAfterAStep.x, 1e-5f);
    EXPECT_NEAR(rb.velocity().y, c.velocityAfterAStep.y, 1e-5f);
    Frames(3);  // a force acts over one step only
    EXPECT_NEAR(rb.velocity().x, c.velocityAfterAStep.x, 1e-5f);
}

constexpr float kStep = static_cast<float>(Time::kFixedStep);
// With a step of 1/60 second the force rows expect 6 / 60 / 2 = 0.05 along x and -0.025 along y
// after the step.
const PushCase kPushes[] = {
    {"Impulse", ForceMode2D::Impulse, false, {3, -1.5f}, {3, -1.5f}},
    {"ImpulseBeforeTheBodyIsBuilt", ForceMode2D::Impulse, true, {3, -1.5f}, {3, -1.5f}},
    {"Force", ForceMode2D::Force, false, {0, 0}, {6 * kStep / 2, -3 * kStep / 2}},
    {"ForceBeforeTheBodyIsBuilt", ForceMode2D::Force, true, {0, 0}, {6 * kStep / 2, -3 * kStep / 2}},
};

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsPushes, ::testing::ValuesIn(kPushes), CaseName());

// ---- Fixed steps on scaled time -------------------------------------------------------------------

struct ClockCase {
    const char* name;
    // Seconds handed to the world for each frame, before the time scale is applied.
    double delta;
    double timeScale;
    int frames;
    int steps;
};

class PhysicsClock : public PhysicsTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(PhysicsClock, StepsFollowScaledTime) {
    const ClockCase& c = GetParam();
    SceneObject& a = Make("A", {0, 0});
    // The body has no collider, so nothing can stop its fall and spoil the count.
    Rigidbody2D& rb = Body(a, RigidbodyType2D::Dynamic, 1);
    world.time().timeScale = c.timeScale;
    for (int i = 0; i < c.frames; ++i) world.RunFrame(c.delta);
    // Free fall gains the same speed every step, so the speed counts the steps.
    EXPECT_NEAR(rb.velocity().y / (physics.gravity().y * kStep), c.steps, 1e-3);
}

// Time short of a step is carried over: six frames of 1/120 second make 0.05 seconds, which is 3
// steps. A frame of 1/3 second yields 20 steps, the most one frame may run. At double speed the
// same frame asks for 40, gets 20, and the other 20 are not made up.
const ClockCase kClocks[] = {
    {"SixtyFramesASecond", 1.0 / 60, 1, 6, 6},
    {"HalfTimeScale", 1.0 / 60, 0.5, 6, 3},
    {"FastFrames", 1.0 / 120, 1, 6, 3},
    {"SlowFrames", 1.0 / 30, 1, 3, 6},
    {"AFrameAtTheCapIsCaughtUp", 1.0 / 3, 1, 2, 40},
    {"BeyondTheCapAtDoubleSpeedIsDropped", 1.0 / 3, 2, 1, 20},
};

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsClock, ::testing::ValuesIn(kClocks), CaseName());

// B is put right onto A while time stands still. No step runs, so no entry may come until time
// goes on.
TEST_F(PhysicsTest, NothingMovesOrMeetsAtTimeScaleZero) {
    SceneObject& a = Make("A", {0, 0});
    Rigidbody2D& rb = Body(a, RigidbodyType2D::Dynamic, 1);
    rb.SetVelocity({1, 0});
    Circle(a, 0.25f, false);
    SceneObject& b = Make("B", {5, 0});
    Circle(b, 0.25f, true);
    Frames(3);
    const Vector3 held = a.transform.position();
    const Vector2 speed = rb.velocity();
    world.time().timeScale = 0;
    Frames(10, [&] { b.transform.SetPosition(a.transform.position()); });
    EXPECT_EQ(a.transform.position(), held);
    EXPECT_EQ(rb.velocity(), speed);
    EXPECT_TRUE(journal.empty());
    world.time().timeScale = 1;
    // A single step is enough: A moves only 1/60 of a unit in it and still overlaps B, so the
    // waiting contact is told now, once to each side.
    Frames(1);
    EXPECT_EQ(SortedJournal(), (std::vector<std::string>{"A<-B", "B<-A"}));
}

// ---- Transforms and bodies ---------------------------------------------------------------------

TEST_F(PhysicsTest, BodiesFollowParentsAndCode) {
    SceneObject& parent = world.CreateObject("Parent");
    parent.transform.localPosition = {10, 0};
    // The scale makes local and world distances differ: one unit travelled in the world is 0.5 in
    // the parent's space.
    parent.transform.localScale = Vector3::Uniform(2);
    SceneObject& a = Make("A", {10, 0}, &parent.transform);
    Body(a).SetVelocity({1, 0});
    Frames(60);
    EXPECT_NEAR(a.transform.position().x, 11, 1e-3f);  // a second at one unit a second
    EXPECT_NEAR(a.transform.localPosition.x, 0.5f, 1e-3f);

    // The body must take over its parent's shift and keep its own velocity: 11 + 3 = 14, plus the
    // distance of one step.
    parent.transform.localPosition.x += 3;
    Frames(1);
    EXPECT_NEAR(a.transform.position().x, 14 + kStep, 1e-3f);

    // A position set by code replaces the simulated one, and the step that follows moves on from
    // there at the old velocity.
    a.transform.SetPosition({0, 5});
    Frames(1);
    EXPECT_NEAR(a.transform.position().x, kStep, 1e-3f);
    EXPECT_NEAR(a.transform.position().y, 5, 1e-3f);
}

// A body whose position stops being a number (moved by a tween or a parent gone wild on a designer
// value) stops the run with an asset error naming its object, before NaN spreads to the view.
TEST_F(PhysicsTest, ABodyWhosePositionIsNoLongerANumberStopsTheRunNamingIt) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const Vector3 at : {Vector3{nan, 0, 0}, Vector3{0, inf, 0}}) {
        SceneObject& shaft = world.CreateObject("Shaft");
        SceneObject& hazard = Make("Hazard", {0, 0}, &shaft.transform);
        Circle(hazard, 0.4f, true);
        Body(hazard).SetVelocity({1, 0});
        Frames(1);
        try {
            // The first frame ran with a good position, so the error must come from the check on a
            // body already built and moving, not from its creation.
            Frames(1, [&] { hazard.transform.localPosition = at; });
            ADD_FAILURE() << "played on with the hazard at " << hazard.transform.position().x;
        } catch (const AssetError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("Shaft/Hazard: its body's position is no number"));
        }
        // The next round's first Frames call stands outside the try block, so the object with the
        // bad position has to be gone by then or that call would throw.
        world.DestroyImmediate(shaft);
    }
}

TEST_F(PhysicsTest, SleepingBodiesWakeWhenMovedOrGivenGravity) {
    SceneObject& a = Make("A", {-3, 0});
    Rigidbody2D& hazard = Body(a);
    Circle(a, 0.25f, true);
    SceneObject& b = Make("B", {0, 0});
    Rigidbody2D& ball = Body(b);  // hanging still before the arming tap
    Circle(b, 0.25f, false);
    // Box2D puts a body to sleep after half a second of stillness; 60 frames are a full second.
    Frames(60);
    ASSERT_FALSE(hazard.IsAwake());
    ASSERT_FALSE(ball.IsAwake());

    // Both bodies are asleep, and Box2D updates no contact between two sleeping bodies. The
    // entries below come only if moving the transform wakes A.
    a.transform.SetPosition({0, 0.1f});
    Frames(2);
    EXPECT_EQ(SortedJournal(), (std::vector<std::string>{"A<-B", "B<-A"}));

    ball.gravityScale = 1;
    // A velocity of zero starts no motion, and A is a trigger that cannot push, so the fall
    // checked below can come only from the new gravity scale.
    ball.SetVelocity({0, 0});
    Frames(5);
    EXPECT_LT(b.transform.position().y, -0.01f);
}

struct RideCase {
    const char* name;
    // Leaves the collider's object below the carrier and the carrier with a body moving at 2 units
    // a second; the rows differ in which of the two is done first.
    void (*join)(SceneObject& body, SceneObject& collider);
};

class PhysicsRides : public PhysicsTest, public ::testing::WithParamInterface<RideCase> {};

TEST_P(PhysicsRides, AColliderBelowABodyRidesOnIt) {
    SceneObject& carrier = Make("Carrier", {0, 0});
    SceneObject& a = Make("A", {0, 0});
    Circle(a, 0.25f, true);
    Box(Make("B", {3, 0}), {0.5f, 0.5f}, false);
    // Run before the join, so that A's collider is first placed on a body of its own and then has
    // to change over to the carrier's.
    Frames(1);
    GetParam().join(carrier, a);
    Frames(1);
    EXPECT_EQ(physics.bodyCount(), 2);  // the carrier's and B's: A has none of its own any more
    Frames(100);
    // The carrier moves from the join on, for 1 + 100 frames at 2 units a second, which is about
    // 3.37. That takes A into B, whose near face is at 2.75.
    EXPECT_NEAR(a.transform.position().x, 2 * 101 * kStep, 0.01f);
    EXPECT_EQ(SortedJournal(), (std::vector<std::string>{"A<-B", "B<-A"}));
}

const RideCase kRides[] = {
    {"ReparentedUnderABody",
     [](SceneObject& carrier, SceneObject& a) {
         PhysicsTest::Body(carrier).SetVelocity({2, 0});
         a.transform.SetParent(&carrier.transform);
     }},
    {"ABodyAddedToItsParent",
     [](SceneObject& carrier, SceneObject& a) {
         // Here A is already a child when the body appears above it, so the collider's own parent
         // does not change at the moment it has to move over.
         a.transform.SetParent(&carrier.transform);
         PhysicsTest::Body(carrier).SetVelocity({2, 0});
     }},
};

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsRides, ::testing::ValuesIn(kRides), CaseName());

// A collider switched off leaves its place in the list of colliders to the last one, which must still
// look out for a new parent: here the one that rides, taking the place of one on a body of its own.
TEST_F(PhysicsTest, AColliderMovedUpTheListStillRides) {
    SceneObject& carrier = Make("Carrier", {0, 0});
    Body(carrier).SetVelocity({2, 0});
    SceneObject& alone = Make("Alone", {0, 8});
    Body(alone);
    // This collider is made first and A's is made last, so switching this one off is what brings
    // A's into its place. Making them in another order would leave the case untested.
    auto& aloneShape = Circle(alone, 0.25f, true);
    Box(Make("B", {3, 0}), {0.5f, 0.5f}, false);
    SceneObject& a = Make("A", {0, 0});
    Circle(a, 0.25f, true);
    Frames(1);
    aloneShape.SetEnabled(false);
    a.transform.SetParent(&carrier.transform);  // where the carrier was a step ago
    Frames(1);
    EXPECT_EQ(physics.bodyCount(), 3);  // the carrier's, Alone's and B's: A has none of its own any more
    Frames(99);
    // The carrier is 2 * kStep ahead when A joins it, and A keeps its world position and so that
    // gap. A therefore rides for 1 + 99 steps, one fewer than the carrier has made.
    EXPECT_NEAR(a.transform.position().x, 2 * 100 * kStep, 0.01f);
    EXPECT_EQ(SortedJournal(), (std::vector<std::string>{"A<-B", "B<-A"}));
}

struct GrowCase {
    const char* name;
    void (*build)(SceneObject& grower);
    void (*grow)(SceneObject& grower);
};

class PhysicsGrowth : public PhysicsTest, public ::testing::WithParamInterface<GrowCase> {};

// A reaches 0.5 from its middle, short of B's edge at 1.25. Scaled by three it reaches 1.5, so an
// entry comes only if the Box2D shape is resized along with the transform.
TEST_P(PhysicsGrowth, CollidersFollowTheWorldScale) {
    SceneObject& holder = world.CreateObject("Holder");
    SceneObject& a = Make("A", {0, 0}, &holder.transform);
    Body(a);
    GetParam().build(a);
    Circle(Make("B", {1.5f, 0}), 0.25f, true);  // its edge is 1.25 away from A's middle
    Frames(3);
    // Stops the test if the shapes touch too early, since the entry counted below would then say
    // nothing about growing.
    ASSERT_TRUE(journal.empty());
    GetParam().grow(a);
    Frames(2);
    EXPECT_EQ(Told("B<-A"), 1);
}

const GrowCase kGrowths[] = {
    {"CircleByItsOwnScale", [](SceneObject& a) { PhysicsTest::Circle(a, 0.5f, false); },
     [](SceneObject& a) { a.transform.localScale = Vector3::Uniform(3); }},
    {"CircleByItsParentsScale", [](SceneObject& a) { PhysicsTest::Circle(a, 0.5f, false); },
     [](SceneObject& a) { a.transform.parent()->localScale = Vector3::Uniform(3); }},
    {"BoxAlongX",
     [](SceneObject& a) {
         PhysicsTest::Box(a, {1, 1}, false);
     },
     [](SceneObject& a) {
         // Only x grows, so the box must follow each axis separately.
         a.transform.localScale = {3, 1, 1};
     }},
};

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsGrowth, ::testing::ValuesIn(kGrowths), CaseName());

// ---- Reacting to an entry in the middle of a step --------------------------------------------------

/// Does what the game's handlers do on an entry: destroy something, or switch its own collider off.
class Reaction : public Component {
  public:
    // Must be set before the first entry: calling an empty std::function throws.
    std::function<void(Component& self, SceneObject& other)> react;
    void OnTriggerEnter2D(SceneObject& other) override { react(*this, other); }
};

struct ReactionCase {
    const char* name;
    void (*react)(Component& self, SceneObject& other);
    int ballToldOf;    // entries the ball hears of, out of the two it starts in
    int othersToldOf;  // entries B and C hear of: each pair is told earlier-made side first
    int bodiesLeft;
};

class PhysicsReactions : public PhysicsTest, public ::testing::WithParamInterface<ReactionCase> {};

// The ball overlaps B and C from the first step, so both contacts begin in the same step and the
// reaction to the first can affect the second. B and C are 0.6 apart with radii of 0.25, so they
// never meet each other.
TEST_P(PhysicsReactions, AreSafeAndLaterEntriesOfTheStepHonourThem) {
    const ReactionCase& c = GetParam();
    SceneObject& ball = Make("Ball", {0, 0});
    Body(ball);
    Circle(ball, 0.5f, false);
    ball.AddComponent<Reaction>().react = c.react;
    Circle(Make("B", {0.3f, 0}), 0.25f, true);
    Circle(Make("C", {-0.3f, 0}), 0.25f, true);
    Frames(3);
    EXPECT_EQ(Told("Ball<-B") + Told("Ball<-C"), c.ballToldOf);
    EXPECT_EQ(Told("B<-Ball") + Told("C<-Ball"), c.othersToldOf);
    EXPECT_EQ(physics.bodyCount(), c.bodiesLeft);
}

// For each pair the ball, made earlier, is told first. Destroying the other at once leaves that
// other untold, so the ball hears 2 and the others 0. Destroying the ball at once ends everything
// after its first entry. Destroy waits for the end of the frame, so all four entries still come.
// With its collider switched off the ball hears of one pair, whose other side is still told, and
// the second pair is dropped.
const ReactionCase kReactions[] = {
    {"DestroyOtherAtOnce", [](Component&, SceneObject& other) { DestroyImmediate(other); }, 2, 0, 1},
    {"DestroyOtherAtTheEndOfTheFrame", [](Component&, SceneObject& other) { Destroy(other); }, 2, 2, 1},
    {"DestroySelfAtOnce", [](Component& self, SceneObject&) { DestroyImmediate(self.gameObject()); }, 1, 0,
     2},
    {"DestroySelfAtTheEndOfTheFrame", [](Component& self, SceneObject&) { Destroy(self.gameObject()); }, 2, 2,
     2},
    {"SwitchOwnColliderOff",
     [](Component& self, SceneObject&) {
         self.gameObject().GetComponent<CircleCollider2D>()->SetEnabled(false);
     },
     1, 1, 3},
};

// Box2D finds a step's contacts in an order its broad-phase tree makes, and the tree remembers every body
// it held. The entries are told in the order the colliders were made, whatever the world held before.
TEST_F(PhysicsTest, EntriesOfOneStepAreToldInTheOrderTheCollidersWereMade) {
    for (const int before : {0, 3, 8}) {
        journal.clear();
        std::vector<SceneObject*> gone;
        for (int i = 0; i < before; ++i) {
            SceneObject& o = Make("Gone", {20.0f + 3 * static_cast<float>(i), 0});
            Body(o);
            Circle(o, 0.4f, true);
            gone.push_back(&o);
        }
        Frames(1);
        // Destroyed in reverse order of making, so that each round hands the next objects a
        // broad-phase tree with a different past.
        for (auto it = gone.rbegin(); it != gone.rend(); ++it) DestroyImmediate(**it);
        SceneObject& ball = Make("Ball", {0, 5});
        Body(ball);
        Circle(ball, 0.5f, true);
        std::vector<SceneObject*> hazards;
        for (const char* name : {"H1", "H2", "H3"}) {
            // The hazards start well away from the ball, whose reach is 0.5, and are set 0.1
            // apart. They overlap one another from the start, which goes untold because of their
            // layer.
            SceneObject& h = Make(name, {4.0f + static_cast<float>(hazards.size()) * 0.1f, 5});
            Body(h);
            Circle(h, 0.3f, true, "Hazard");  // a layer that does not meet itself
            hazards.push_back(&h);
        }
        Frames(1);
        for (SceneObject* h : hazards) h->transform.SetPosition({0.2f, 5, 0});  // all into the ball at once
        Frames(1);
        // Compares the unsorted journal, since the order is the point here: pair by pair in the
        // order the hazards were made, and within a pair the ball first, as it was made before
        // them.
        EXPECT_THAT(journal, ::testing::ElementsAre("Ball<-H1", "H1<-Ball", "Ball<-H2", "H2<-Ball",
                                                    "Ball<-H3", "H3<-Ball"))
            << before << " bodies made and gone before";
        // Clears the scene for the next round, which uses the same names again and must start with
        // no contact left over.
        for (SceneObject* o : {&ball, hazards[0], hazards[1], hazards[2]}) DestroyImmediate(*o);
        Frames(1);
    }
}

// A frame can hold several steps. When a handler sets the time scale to zero in one of them, the
// steps still due in that frame must not run.
TEST_F(PhysicsTest, AnEntryThatFreezesTimeStopsTheRestOfTheFrame) {
    SceneObject& ball = Make("Ball", {0, 1});
    Body(ball).SetVelocity({0, -6});
    Circle(ball, 0.25f, false);
    SceneObject& pause = Make("Pause", {0, 0});
    Circle(pause, 0.25f, true);
    float heldAt = 0;
    pause.AddComponent<Reaction>().react = [&](Component&, SceneObject& other) {
        // Notes where the ball is at the moment of the entry; any later step would carry it
        // further down.
        heldAt = other.transform.position().y;
        world.time().timeScale = 0;
    };
    // Each frame holds four steps, and each step moves the ball 6 / 60 = 0.1. From y = 1 it
    // touches at a distance of 0.5 after five or six steps, inside the second frame with steps
    // still due. The limit of 20 frames ends the loop if no entry ever comes.
    for (int i = 0; i < 20 && world.time().timeScale > 0; ++i) world.RunFrame(4 * Time::kFixedStep);
    ASSERT_EQ(world.time().timeScale, 0);
    EXPECT_EQ(ball.transform.position().y, heldAt);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsReactions, ::testing::ValuesIn(kReactions), CaseName());

TEST_F(PhysicsTest, LayersSetApartAtRunTimeEndTheirContacts) {
    SceneObject& a = Make("A", {0, 0});
    Body(a);
    Circle(a, 0.5f, false, "Ball");
    Circle(Make("B", {0.2f, 0}), 0.25f, true, "Pickup");
    Frames(2);
    ASSERT_EQ(Told("B<-A"), 1);
    // Nothing moves in this test, so the rule alone must end a contact that already exists, and
    // lifting it with false must start a new one that is told again.
    physics.layers().IgnoreCollision("Ball", "Pickup");
    Frames(2);
    EXPECT_EQ(Told("B<-A"), 1);
    physics.layers().IgnoreCollision("Ball", "Pickup", false);
    Frames(2);
    EXPECT_EQ(Told("B<-A"), 2);
}

TEST_F(PhysicsTest, ASceneSetsLayersApartAndTheyStillMeetTheirOwnKind) {
    // The rule comes in as scene data, through a CollisionRules component, and is in force before
    // the first step. It names Wheel against Default only, so Wheel against Wheel stays as it was.
    Instantiate(Template::FromJson(
        {{"name", "Rules"},
         {"components",
          {{{"type", "CollisionRules"}, {"fields", {{"ignore", {{{"a", "Wheel"}, {"b", "Default"}}}}}}}}}},
        "test-rules"));
    SceneObject& needle = Make("Needle", {0, 0});
    Circle(needle, 0.5f, true, "Wheel");
    Circle(Make("Segment", {0.2f, 0}), 0.25f, true, "Wheel");
    SceneObject& hazard = Make("Hazard", {-0.2f, 0});
    Body(hazard);
    Circle(hazard, 0.25f, true);
    Frames(2);
    EXPECT_EQ(Told("Needle<-Segment"), 1);
    // Needle and hazard overlap, 0.2 apart with radii of 0.5 and 0.25, so only the layer rule can
    // explain the silence.
    EXPECT_EQ(Told("Needle<-Hazard"), 0);
}

TEST_F(PhysicsTest, SceneUnloadDropsEveryBodyAndSurvivorsComeBack) {
    SceneObject& ball = Make("Ball", {0, 0});
    Body(ball).SetVelocity({2, 0});
    Circle(ball, 0.5f, true);
    Frames(1);
    ASSERT_EQ(physics.bodyCount(), 1);
    // Called directly while the ball is still in the world, to stand for an object that outlives
    // its scene. The bodies go at once and the next frame builds the ball a new one.
    physics.OnSceneUnloaded(world);
    EXPECT_EQ(physics.bodyCount(), 0);
    Frames(1);
    EXPECT_EQ(physics.bodyCount(), 1);
    // The velocity must survive the loss of the Box2D body, so that the new body goes on as fast
    // as the old one did.
    EXPECT_NEAR(ball.GetComponent<Rigidbody2D>()->velocity().x, 2, 1e-5f);
    world.Clear();
    EXPECT_EQ(physics.bodyCount(), 0);
}

// ---- Designer fields -----------------------------------------------------------------------------

TEST(PhysicsFields, LoadFromSceneFilesAndDumpByName) {
    World world;
    SceneObject& o = world.CreateObject("Ball");
    auto& rb = o.AddComponent<Rigidbody2D>();
    const ComponentType* type = ComponentType::Find("Rigidbody2D");
    ASSERT_NE(type, nullptr);
    // Gives the reader the file and object names that belong to the JSON being read.
    FieldContext context{"ball.json", "Ball", {}, nullptr, {}};
    const auto fields = nlohmann::json::parse(R"({"bodyType": "Kinematic", "mass": 2.5, "gravityScale": 0})");
    JsonFieldReader reader(fields, context);
    // Loads through the field table registered under the type's name, the same table that dump
    // uses below. The enum is written as its name in both directions.
    type->fields->load(rb, reader);
    EXPECT_EQ(rb.bodyType, RigidbodyType2D::Kinematic);
    EXPECT_EQ(rb.mass, 2.5f);
    JsonFieldWriter writer;
    type->fields->dump(rb, writer);
    EXPECT_EQ(writer.out["bodyType"], "Kinematic");

    // A name that is no body type must be refused with an asset error, not quietly turned into
    // some default.
    const auto bad = nlohmann::json::parse(R"({"bodyType": "Floating"})");
    JsonFieldReader badReader(bad, context);
    EXPECT_THROW(type->fields->load(rb, badReader), AssetError);
}

}  // namespace
}  // namespace platform
