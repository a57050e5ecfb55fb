#include "run/DeadTrigger.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "options/Accessibility.h"

#include "platform/core/World.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/tween/Tween.h"
#include "progress/GameManager.h"
#include "run/HazardReach.h"
#include "run/MainBall.h"

namespace run {

MUMBO_COMPONENT(DeadTrigger);

using platform::Vector3;

void DeadTrigger::Start() {
    WearColours();
    StartRoutine(StartPulse());
}

// The safe palette is a neutral sprite tinted with the safe colour, so the ball's death takes that colour
// too; switched off, the hazard wears its own sprite and colour again.
void DeadTrigger::WearColours() {
    const bool safe = options::Accessibility::ColourSafe();
    if (safe == _wearsSafe) return;
    auto* sprite = gameObject().GetComponent<platform::SpriteRenderer>();
    if (safe) {
        _ownSprite = sprite->sprite;
        _ownColor = sprite->color;
        sprite->sprite = platform::Sprite::Load(kSafeSprite);
        sprite->color = options::Accessibility::kSafeHazard;
    } else {
        sprite->sprite = _ownSprite;
        sprite->color = _ownColor;
    }
    _wearsSafe = safe;
}

platform::Routine DeadTrigger::StartPulse() {
    _renderer = gameObject().GetComponent<platform::SpriteRenderer>();
    co_await platform::NextFrame();
    startColor = _renderer->color;
    _startScale = transform().localScale;
    _started = true;
    Pulse(!options::Accessibility::ReducedMotion());  // reduced motion: the size is the hammer's alone
}

void DeadTrigger::Pulse(bool on) {
    if (on == _pulsing) return;
    _pulsing = on;
    if (!on) {
        platform::tween::Kill(gameObject());
        return;
    }
    // The pulse swells whatever size the hammer gives this frame (written just before, in Update) by up
    // to a fifth: the hazards keep shrinking with every tap while they pulse, instead of freezing at the
    // size they had when the pulse began.
    platform::tween::FromTo([this](float f) { transform().localScale = transform().localScale * f; }, 1.0f,
                            1.2f, 0.5f)
        .SetLoops(-1, platform::LoopType::Yoyo)
        .SetTarget(gameObject());
}

void DeadTrigger::Update() {
    transform().localScale = Vector3::Uniform(progress::GameManager::Instance->SizeOfHammer);
    // A setting switched mid-run reaches the hazards already in the shaft, not only those made after it.
    if (_started && _settings.Changed()) {
        WearColours();
        startColor = _renderer->color;
        Pulse(!options::Accessibility::ReducedMotion());
    }
    if (retiring && !StillMatters()) platform::Destroy(gameObject());
}

bool DeadTrigger::StillMatters() {
    const std::optional<HazardReach> reach = HazardReach::Now();
    if (!reach) return true;
    if (!_body) _body = gameObject().GetComponent<platform::Rigidbody2D>();
    if (!_body) return true;  // it goes where it is moved: no telling where that is
    if (_extent < 0) {
        const auto* circle = gameObject().GetComponent<platform::CircleCollider2D>();
        const auto* sprite = gameObject().GetComponent<platform::SpriteRenderer>();
        float picture = 0;  // from the point the picture is placed about to its farthest edge
        if (sprite && sprite->sprite.valid()) {
            const platform::Vector2 size = sprite->sprite.size(), pivot = sprite->sprite.pivot();
            picture = std::max(std::abs(size.x) * std::max(pivot.x, 1 - pivot.x),
                               std::abs(size.y) * std::max(pivot.y, 1 - pivot.y));
        }
        _extent = std::max(circle ? circle->radius : 0.0f, picture);
    }
    // Within a scene the hammer only ever shrinks from 1, and the pulse swells it by a fifth at most.
    const platform::Transform::Pose pose = transform().pose();
    const platform::Vector3 scale = pose.lossyScale;
    const float extent = _extent * kPulse * std::max({1.0f, std::abs(scale.x), std::abs(scale.y)});
    return reach->Holds(pose.position, _body->velocity(), extent);
}

void DeadTrigger::OnTriggerEnter2D(platform::SceneObject& other) {
    if (auto* ball = other.GetComponent<run::MainBall>()) ball->TouchObstacle(startColor, endColor);
}

void DeadTrigger::OnDisable() {
    platform::tween::Kill(gameObject());
    _pulsing = false;
}

void DeadTrigger::OnDestroy() {
    platform::tween::Kill(gameObject());
    if (_renderer) platform::tween::Kill(static_cast<const void*>(_renderer.Get()));
}

}  // namespace run
