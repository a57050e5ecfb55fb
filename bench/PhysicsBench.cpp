// One fixed physics step of a busy shaft: 400 hazard balls drifting across it as triggers on the hazard
// layer, and the player's ball falling through them. The second case also gives every hazard a new
// scale before each step, as the hammer size does after every tap.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

using namespace platform;

constexpr int kHazards = 400;
constexpr float kShaftHalfWidth = 2.5f;
constexpr float kShaftDepth = 600;

struct Shaft {
    World world;
    std::shared_ptr<PhysicsSystem> physics = std::make_shared<PhysicsSystem>();
    std::vector<SceneObject*> hazards;

    Shaft() {
        world.AddSystem(physics);
        SceneObject& parent = world.CreateObject("Shaft");
        for (int i = 0; i < kHazards; ++i) AddHazard(parent, i);
        SceneObject& ball = world.CreateObject("Ball");
        ball.transform.SetPosition({0, 0});
        auto& rb = ball.AddComponent<Rigidbody2D>();
        rb.gravityScale = 1;
        ball.AddComponent<CircleCollider2D>().radius = 0.5f;
        physics->Step();  // builds the bodies, so the timed steps are steady ones
    }

    void AddHazard(SceneObject& parent, int i) {
        SceneObject& h = world.CreateObject("Hazard", &parent.transform);
        const bool fromLeft = i % 2 == 0;
        h.transform.SetPosition({fromLeft ? -kShaftHalfWidth : kShaftHalfWidth, -kShaftDepth * i / kHazards});
        auto& rb = h.AddComponent<Rigidbody2D>();
        rb.gravityScale = 0;
        rb.SetVelocity({fromLeft ? 1.5f : -1.5f, 0});
        auto& c = h.AddComponent<CircleCollider2D>();
        c.radius = 0.5f;
        c.isTrigger = true;
        c.layer = "Hazard";
        hazards.push_back(&h);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Shaft shaft;
    for (auto _ : state) shaft.physics->Step();
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepWithHazardsRescaled(benchmark::State& state) {
    Shaft shaft;
    float size = 1;
    for (auto _ : state) {
        size = size > 0.5f ? size - 0.03f : 1.0f;
        for (SceneObject* h : shaft.hazards) h->transform.localScale = Vector3::Uniform(size);
        shaft.physics->Step();
    }
}
BENCHMARK(BM_PhysicsStepWithHazardsRescaled)->Unit(benchmark::kMicrosecond);

}  // namespace
