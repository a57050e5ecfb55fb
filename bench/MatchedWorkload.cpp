#include "MatchedWorkload.h"

#include <algorithm>

#include "platform/base/Random.h"
#include "platform/core/Component.h"
#include "platform/core/Input.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Systems.h"
#include "platform/core/Time.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/tween/Tween.h"

namespace bench {

using platform::Vector2;
using platform::Vector3;

namespace {

constexpr float kHazardMass = 0.05f;
constexpr float kHazardRadius = 0.4f;
constexpr float kBallRadius = 0.46f;
constexpr float kJump = 6.5f;
constexpr float kSpeedCap = 2;
constexpr float kShaftDepth = 600;

// A body without gravity (the ball gets its own on the arming tap) that does not turn, felt through one
// round trigger.
platform::Rigidbody2D& AddTriggerBody(platform::SceneObject& o, float mass, float drag, float radius,
                                      const char* layer) {
    auto& rb = o.AddComponent<platform::Rigidbody2D>();
    rb.mass = mass;
    rb.gravityScale = 0;
    rb.linearDrag = drag;
    rb.fixedRotation = true;
    auto& c = o.AddComponent<platform::CircleCollider2D>();
    c.isTrigger = true;
    c.radius = radius;
    c.layer = layer;
    return rb;
}

// The hammer size every hazard takes as its scale, shrunk by each hop.
float gHammer = 1;

class Hammer : public platform::Component {
  public:
    void Update() override { gHammer = std::clamp(gHammer, 0.4f, 1.0f); }
};

// Takes the hammer size, and from its second frame pulses a fifth above it.
class Hazard : public platform::Component {
  public:
    void Start() override { StartRoutine(StartPulse()); }
    void Update() override { transform().localScale = Vector3::Uniform(gHammer); }

  private:
    platform::Routine StartPulse() {
        co_await platform::NextFrame();
        platform::tween::FromTo([this](float f) { transform().localScale = transform().localScale * f; },
                                1.0f, 1.2f, 0.5f)
            .SetLoops(-1, platform::LoopType::Yoyo)
            .SetTarget(gameObject());
    }
};

// Fires one hazard across the shaft and then hurries it along, about 2 % a second up to a cap.
class Launcher : public platform::Component {
  public:
    float direction = 1;
    platform::Transform* parent = nullptr;

    void Fire() {
        platform::SceneObject& h = gameObject().world().CreateObject("Hazard", parent);
        h.transform.SetPosition(transform().position() + Vector3{direction > 0 ? -1.0f : 0.5f, 0, 0});
        auto& rb = AddTriggerBody(h, kHazardMass, 0, kHazardRadius, "Hazard");
        h.AddComponent<Hazard>();
        _rig = &rb;
        const int n = platform::Random::Range(4, 8);
        rb.SetVelocity({direction * static_cast<float>(n) / 3, 0});
    }

    void Update() override {
        const float dt = platform::Time::deltaTime();
        if (!_rig || dt <= 0) return;
        Vector2 v = _rig->velocity() * (1 + dt / 50);
        if (const float length = v.Length(); length > 0.1f && length > kSpeedCap)
            v = v * (kSpeedCap / length);
        _rig->SetVelocity(v);
    }

  private:
    platform::Ref<platform::Rigidbody2D> _rig;
};

// Hangs still until the arming tap, then falls and hops on every tap near its lowest point.
class Ball : public platform::Component {
  public:
    std::vector<Launcher*> leftLaunchers;
    std::vector<int>* hits = nullptr;

    void OnTriggerEnter2D(platform::SceneObject&) override {
        hits->push_back(static_cast<int>(gameObject().world().frameCount()));
    }

    void Awake() override { _rig = gameObject().GetComponent<platform::Rigidbody2D>(); }

    void Update() override {
        const float y = transform().position().y;
        _lowest = std::min(_lowest, y);
        if (!platform::Input::GetMouseButtonDown(0)) return;
        if (!_armed) {
            _armed = true;
            _rig->gravityScale = 1.8f;
            for (Launcher* l : leftLaunchers) l->Fire();
            return;
        }
        if (y - _lowest > 5) return;
        _rig->SetVelocity({0, 0});
        _rig->AddForce({0, kJump}, platform::ForceMode2D::Impulse);
        gHammer -= 0.03f;
        const Vector3 scale = transform().localScale;
        if (scale.x < 5) platform::tween::Scale(transform(), scale + Vector3::Uniform(0.05f), 0.2f);
    }

  private:
    platform::Ref<platform::Rigidbody2D> _rig;
    bool _armed = false;
    float _lowest = 1e9f;
};

std::vector<Launcher*> gRightLaunchers;

}  // namespace

MatchedWorkload::MatchedWorkload(int hazards, bool hop) : hazardCount(hazards), hopping(hop) {
    platform::Prefs::Close();
    platform::Random::Seed(1);
    gHammer = 1;
    gRightLaunchers.clear();
    platform::Systems::InstallAll(world, {.headless = true});
    world.CreateObject("Hammer").AddComponent<Hammer>();
    platform::SceneObject& shaft = world.CreateObject("Shaft");
    platform::SceneObject& ballObject = world.CreateObject("Ball");
    // Falling, the ball starts mid-shaft, so its fall crosses the paths of the volleys while they fly.
    ballObject.transform.SetPosition({0, hopping ? 610.0f : kShaftDepth / 2});
    ballObject.transform.localScale = Vector3::Uniform(0.5f);
    AddTriggerBody(ballObject, 1, 2.6f, kBallRadius, "Default");
    Ball& ball = ballObject.AddComponent<Ball>();
    ball.hits = &hits;
    for (int i = 0; i < hazards; ++i) {
        const bool left = i % 2 == 0;
        platform::SceneObject& l =
            world.CreateObject(left ? "LauncherLeft" : "LauncherRight", &shaft.transform);
        l.transform.SetPosition({left ? -4.0f : 4.0f, platform::Random::Range(0.0f, kShaftDepth)});
        Launcher& launcher = l.AddComponent<Launcher>();
        launcher.direction = left ? 1.2f : -0.5f;
        launcher.parent = &world.CreateObject("Balls", &l.transform).transform;
        (left ? ball.leftLaunchers : gRightLaunchers).push_back(&launcher);
    }
}

MatchedWorkload::~MatchedWorkload() {
    world.Clear();
    gRightLaunchers.clear();
}

void MatchedWorkload::RunFrame() {
    ++frame;
    // A tap: pressed on this frame, released on the next, in the middle of the screen.
    const Vector2 middle{platform::Input::kReferenceWidth / 2, platform::Input::kReferenceHeight / 2};
    const bool taps = hopping || frame <= kTapEvery + 1;
    if (taps && frame % kTapEvery == 0) world.input().Press(middle);
    if (taps && frame % kTapEvery == 1 && frame > 1) world.input().Release(middle);
    if (frame == kRightVolley)
        for (Launcher* l : gRightLaunchers) l->Fire();
    world.RunFrame(kFrame);
}

void MatchedWorkload::RunUntilAllFired() {
    while (frame < kRightVolley + 2) RunFrame();
}

}  // namespace bench
