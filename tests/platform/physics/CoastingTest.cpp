// Bodies that nothing can push coast: asleep in Box2D and moved by the facility. Each case runs twice,
// once as it is and once with a drag far too small to change any velocity, which keeps every body with
// Box2D's own solver; the two runs must agree to the last bit, step by step, in where the bodies are,
// how fast they go, whether they are awake and what they meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/CaseName.h"

namespace platform {
namespace {

class Entries : public Component {
  public:
    std::vector<std::string>* out = nullptr;
    void OnTriggerEnter2D(SceneObject& other) override {
        out->push_back(std::to_string(gameObject().world().frameCount()) + " " + gameObject().name + "<-" +
                       other.name);
    }
};

/// One of the two runs of a case.
class Twin {
  public:
    explicit Twin(bool mayCoast) : drag_(mayCoast ? 0 : 1e-30f) { world.AddSystem(physics); }

    /// A hazard: a light trigger ball without gravity or turning, going its way.
    Rigidbody2D& Mover(const char* name, Vector2 at, Vector2 velocity) {
        SceneObject& o = Object(name, at);
        auto& rb = o.AddComponent<Rigidbody2D>();
        rb.mass = 0.05f;
        rb.gravityScale = 0;
        rb.linearDrag = drag_;
        rb.fixedRotation = true;
        rb.SetVelocity(velocity);
        auto& c = o.AddComponent<CircleCollider2D>();
        c.radius = 0.3f;
        c.isTrigger = true;
        movers.push_back(&rb);
        return rb;
    }
    /// A solid shape that stays where it is: on a body of the given type, or on none.
    SceneObject& Wall(const char* name, Vector2 at, const RigidbodyType2D* type) {
        SceneObject& o = Object(name, at);
        if (type) o.AddComponent<Rigidbody2D>().bodyType = *type;
        o.AddComponent<BoxCollider2D>().size = {1, 1};
        return o;
    }
    void Frame() {
        world.RunFrame(Time::kFixedStep);
        mostCoasting = std::max(mostCoasting, physics->coastingCount());
    }
    /// Every bit of every mover's state, in one line.
    std::string State() const {
        std::string s;
        auto bits = [&s](float f) { s += std::to_string(std::bit_cast<std::uint32_t>(f)) + " "; };
        for (const Rigidbody2D* rb : movers) {
            bits(rb->transform().position().x);
            bits(rb->transform().position().y);
            bits(rb->velocity().x);
            bits(rb->velocity().y);
            s += rb->IsAwake() ? "awake | " : "asleep | ";
        }
        return s;
    }

    std::vector<std::string> entries;  // before the world, so it outlives every object
    World world;
    std::shared_ptr<PhysicsSystem> physics = std::make_shared<PhysicsSystem>();
    std::vector<Rigidbody2D*> movers;
    int mostCoasting = 0;

  private:
    SceneObject& Object(const char* name, Vector2 at) {
        SceneObject& o = world.CreateObject(name);
        o.transform.SetPosition({at.x, at.y, 0});
        o.AddComponent<Entries>().out = &entries;
        return o;
    }
    float drag_;
};

struct CoastCase {
    const char* name;
    std::function<void(Twin&)> build;
    std::function<void(int frame, Twin&)> act = nullptr;  // game code between the frames
    bool meets = false;
    bool sleepsAtTheEnd = false;
};

void PrintTo(const CoastCase& c, std::ostream* os) {
    *os << c.name;
}

class Coasting : public ::testing::TestWithParam<CoastCase> {};

TEST_P(Coasting, MovesMeetsAndSleepsToTheLastBitAsBox2DsSolverWould) {
    const CoastCase& c = GetParam();
    Twin coasting(true), solved(false);
    c.build(coasting);
    c.build(solved);
    for (int frame = 1; frame <= 240; ++frame) {
        for (Twin* run : {&coasting, &solved}) {
            if (c.act) c.act(frame, *run);
            run->Frame();
        }
        ASSERT_EQ(coasting.State(), solved.State()) << "frame " << frame;
        ASSERT_EQ(coasting.entries, solved.entries) << "frame " << frame;
    }
    EXPECT_GT(coasting.mostCoasting, 0) << "nothing coasted: the case tests nothing";
    EXPECT_EQ(solved.mostCoasting, 0);
    EXPECT_EQ(coasting.entries.empty(), !c.meets);
    EXPECT_EQ(coasting.movers.front()->IsAwake(), !c.sleepsAtTheEnd);
}

constexpr RigidbodyType2D kStatic = RigidbodyType2D::Static;
constexpr RigidbodyType2D kKinematic = RigidbodyType2D::Kinematic;

const CoastCase kCases[] = {
    {"GoesStraight",
     [](Twin& r) {
         r.Mover("A", {0.3f, 0.7f}, {1.7f, -0.45f});
     }},
    {"TooFastIsHeldToBox2DsLongestMove",
     [](Twin& r) {
         r.Mover("A", {0.3f, 0.7f}, {1.7f, -0.45f});
     },
     [](int frame, Twin& t) {
         Rigidbody2D& rb = *t.movers.front();
         if (frame == 30) rb.SetVelocity({250, 130});
         if (frame == 60) rb.SetVelocity({-90, 300});
     }},
    // The shape's body is asleep long before the hazard arrives, and Box2D tests no contact of two
    // bodies that are not awake.
    {"MeetsASleepingSolidShape",
     [](Twin& r) {
         r.Mover("A", {0.3f, 0.7f}, {1.7f, 0});
         r.Wall("Wall", {4, 0.9f}, nullptr);
     },
     nullptr, true},
    {"MeetsASleepingKinematicBody",
     [](Twin& r) {
         r.Mover("A", {0.3f, 0.7f}, {1.7f, 0});
         r.Wall("Wall", {4, 0.9f}, &kKinematic);
     },
     nullptr, true},
    {"MeetsAStaticBody",
     [](Twin& r) {
         r.Mover("A", {0.3f, 0.7f}, {1.7f, 0});
         r.Wall("Wall", {4, 0.9f}, &kStatic);
     },
     nullptr, true},
    // Put in the way by code, the body meets the hazard on the very step it arrives, in a contact
    // Box2D finds as that step starts.
    {"MeetsAStaticBodyPutInItsWay",
     [](Twin& r) {
         r.Mover("A", {0.3f, 0.7f}, {1.7f, 0});
         r.Wall("Wall", {8, 0.9f}, &kStatic);
     },
     [](int frame, Twin& t) {
         if (frame == 60) t.world.FindByPath("Wall")->transform.SetPosition({2.2f, 0.9f, 0});
     },
     true},
    {"MovedByCodeOntoASleepingShape",
     [](Twin& r) {
         r.Mover("A", {0.3f, 0.7f}, {0, 1.7f});
         r.Wall("Wall", {4, 0.9f}, nullptr);
     },
     [](int frame, Twin& t) {
         if (frame == 60) t.movers.front()->transform().SetPosition({4.1f, 0.8f, 0});
     },
     true},
    {"MeetsAnotherCoastingBody",
     [](Twin& r) {
         r.Mover("A", {0.3f, 0.7f}, {1.7f, 0});
         r.Mover("B", {6.3f, 0.9f}, {-1.1f, 0});
     },
     nullptr, true},
    {"FollowsCode",
     [](Twin& r) {
         r.Mover("A", {0.3f, 0.7f}, {1.7f, -0.45f});
     },
     [](int frame, Twin& t) {
         Rigidbody2D& rb = *t.movers.front();
         if (frame == 30) rb.SetVelocity({-1.3f, 0.4f});
         if (frame == 60) rb.AddForce({0.02f, -0.01f}, ForceMode2D::Impulse);
         if (frame == 90) rb.AddForce({0.5f, 0.25f}, ForceMode2D::Force);
         if (frame == 120) rb.WakeUp();
         if (frame == 150) rb.AddForce({rb.velocity().x * 0.01f, 0}, ForceMode2D::Impulse);
     }},
    // Too slow to coast: Box2D gathers its sleep time and puts it to sleep as it always did.
    {"SlowedDownFallsAsleep",
     [](Twin& r) {
         r.Mover("A", {0.3f, 0.7f}, {1.7f, -0.45f});
     },
     [](int frame, Twin& t) {
         Rigidbody2D& rb = *t.movers.front();
         if (frame == 30) rb.SetVelocity({0.004f, 0});
     },
     false, true},
};

INSTANTIATE_TEST_SUITE_P(Physics, Coasting, ::testing::ValuesIn(kCases), CaseName());

}  // namespace
}  // namespace platform
