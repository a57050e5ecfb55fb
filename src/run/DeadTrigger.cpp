#include "run/DeadTrigger.h"

#include "options/Accessibility.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/tween/Tween.h"
#include "progress/GameManager.h"
#include "run/MainBall.h"

namespace run {

MUMBO_COMPONENT(DeadTrigger);

using platform::Vector3;

void DeadTrigger::Start() {
    if (options::Accessibility::ColourSafe()) WearSafeColours();
    StartRoutine(StartPulse());
}

// A neutral sprite tinted with the safe colour, so the ball's death takes that colour too.
void DeadTrigger::WearSafeColours() {
    auto* sprite = gameObject().GetComponent<platform::SpriteRenderer>();
    sprite->sprite = platform::Sprite::Load(kSafeSprite);
    sprite->color = options::Accessibility::kSafeHazard;
}

platform::Routine DeadTrigger::StartPulse() {
    _renderer = gameObject().GetComponent<platform::SpriteRenderer>();
    co_await platform::NextFrame();
    startColor = _renderer->color;
    _startScale = transform().localScale;
    if (options::Accessibility::ReducedMotion()) co_return;  // no pulse: the size is the hammer's alone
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
}

void DeadTrigger::OnTriggerEnter2D(platform::SceneObject& other) {
    if (auto* ball = other.GetComponent<run::MainBall>()) ball->TouchObstacle(startColor, endColor);
}

void DeadTrigger::OnDisable() {
    platform::tween::Kill(gameObject());
}

void DeadTrigger::OnDestroy() {
    platform::tween::Kill(gameObject());
    if (_renderer) platform::tween::Kill(static_cast<const void*>(_renderer.Get()));
}

}  // namespace run
