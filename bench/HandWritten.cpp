/*
 * Simulates a ball and a set of hazards as bare Box2D sensors and records the frames on which they
 * touch. The constructor places the ball and launchers; RunFrame drives everything after that,
 * with the first tap arming the ball and firing the left launchers, and a later fixed frame firing
 * the right ones. Contacts are reported from inside the world step, while speeds and sizes are
 * adjusted after it. Random numbers are drawn in a fixed order, so reordering launchers or volleys
 * changes the run.
 */
#include "HandWritten.h"

#include <algorithm>
#include <cmath>

#include "MatchedWorkload.h"
#include "platform/base/Random.h"

namespace bench {

namespace {

constexpr float kStep = 1.0f / 60;
constexpr float kHazardMass = 0.05f, kHazardRadius = 0.4f, kBallRadius = 0.46f;
constexpr float kJump = 6.5f, kSpeedCap = 2, kShaftDepth = 600;
constexpr uint16 kBallBits = 1, kHazardBits = 2;

b2Body* TriggerBody(b2World& world, b2Vec2 at, float mass, float drag, float radius, uint16 category,
                    b2Fixture*& shape) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = at;
    def.gravityScale = 0;
    def.linearDamping = drag;
    def.fixedRotation = true;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = radius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.isSensor = true;
    fixture.filter.categoryBits = category;
    // Hazards get the mask 0xFFFD, so two hazards never form a contact, while the ball still meets
    // them.
    fixture.filter.maskBits = category == kHazardBits ? 0xFFFF & ~kHazardBits : 0xFFFF;
    shape = body->CreateFixture(&fixture);
    // The fixture's density stays zero, so the mass is set outright, with no inertia because the
    // body cannot turn.
    const b2MassData m{mass, b2Vec2(0, 0), 0};
    body->SetMassData(&m);
    return body;
}

float OutQuad(float t) {
    return 1 - (1 - t) * (1 - t);
}

}  // namespace

HandWritten::HandWritten(int hazards) {
    // The fixture's draws, in its order: every launcher's height, then each shot's strength as it fires.
    platform::Random::Seed(1);
    world_.SetContactListener(this);
    ball_ = TriggerBody(world_, b2Vec2(0, 610), 1, 2.6f, kBallRadius * ballScale_, kBallBits, ballShape_);
    for (int i = 0; i < hazards; ++i) {
        const bool left = i % 2 == 0;
        launchers_.push_back(
            {b2Vec2(left ? -4.0f : 4.0f, platform::Random::Range(0.0f, kShaftDepth)), left ? 1.2f : -0.5f});
    }
}

void HandWritten::BeginContact(b2Contact* contact) {
    if (contact->GetFixtureA() == ballShape_ || contact->GetFixtureB() == ballShape_) hits.push_back(frame);
}

void HandWritten::Fire(Launcher& l) {
    const b2Vec2 at = l.at + b2Vec2(l.direction > 0 ? -1.0f : 0.5f, 0);
    l.hazard = TriggerBody(world_, at, kHazardMass, 0, kHazardRadius, kHazardBits, l.shape);
    const int n = platform::Random::Range(4, 8);
    // From the left, n = 5 gives 1.2 * 5 / 3 = 2; a faster shot is cut to kSpeedCap by
    // PulseAndHurry later in the same frame.
    l.hazard->SetLinearVelocity(b2Vec2(l.direction * static_cast<float>(n) / 3, 0));
}

void HandWritten::Tap() {
    const float y = ball_->GetPosition().y;
    if (!armed_) {
        armed_ = true;
        ball_->SetGravityScale(1.8f);
        for (Launcher& l : launchers_)
            if (l.direction > 0) Fire(l);
        return;
    }
    // More than 5 above its lowest point the ball ignores the tap: no hop, no shrinking, no
    // growth.
    if (y - lowest_ > 5) return;
    // Stopping the ball first makes every hop start at the same speed, 6.5 for its mass of 1.
    ball_->SetLinearVelocity(b2Vec2(0, 0));
    ball_->ApplyLinearImpulseToCenter(b2Vec2(0, kJump), true);
    hammer_ -= 0.03f;
    if (ballScale_ < 5) {
        growFrom_ = ballScale_;
        growTo_ = ballScale_ + 0.05f;
        growTime_ = 0;
    }
}

void HandWritten::PulseAndHurry(Launcher& l) {
    b2Vec2 v = l.hazard->GetLinearVelocity();
    v *= 1 + kStep / 50;
    if (const float length = v.Length(); length > 0.1f && length > kSpeedCap) v *= kSpeedCap / length;
    l.hazard->SetLinearVelocity(v);
    // The hammer size, from the third frame swelling by up to a fifth and back over a second.
    float scale = hammer_;
    if (++l.age > 2) {
        // Age 18 gives leg 0.5 and a factor of 1.15, age 33 the peak of 1.2, and age 48 comes back
        // through 1.15.
        const float leg = std::fmod(static_cast<float>(l.age - 3) * kStep, 1.0f) / 0.5f;
        scale *= 1 + 0.2f * OutQuad(leg <= 1 ? leg : 2 - leg);
    }
    l.shape->GetShape()->m_radius = kHazardRadius * scale;
}

void HandWritten::RunFrame() {
    // Counted before the step, because BeginContact records this number from inside it.
    ++frame;
    if (frame == MatchedWorkload::kRightVolley)
        for (Launcher& l : launchers_)
            if (l.direction < 0) Fire(l);
    world_.Step(kStep, 8, 3);
    hammer_ = std::clamp(hammer_, 0.4f, 1.0f);
    lowest_ = std::min(lowest_, ball_->GetPosition().y);
    if (frame % MatchedWorkload::kTapEvery == 0) Tap();
    for (Launcher& l : launchers_)
        if (l.hazard) PulseAndHurry(l);
    if (growTime_ >= 0) {
        // Growth takes about twelve frames, well within the 30 between taps, so one tween ends
        // before the next begins.
        growTime_ = std::min(growTime_ + kStep, 0.2f);
        ballScale_ = growFrom_ + (growTo_ - growFrom_) * OutQuad(growTime_ / 0.2f);
        if (growTime_ >= 0.2f) growTime_ = -1;
    }
    ballShape_->GetShape()->m_radius = kBallRadius * ballScale_;
}

}  // namespace bench
