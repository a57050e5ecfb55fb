/*
 * Six independent components that react to frames, trigger contacts or clicks. Those that use
 * other components look them up on their own object or hold references, and skip the missing ones,
 * so a partly wired scene still runs.
 */
#include "app/demo/Showcase.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/TrailRenderer.h"

namespace demo {

MUMBO_COMPONENT(Respawner);
MUMBO_COMPONENT(BurstOnEnter);
MUMBO_COMPONENT(Drifter);
MUMBO_COMPONENT(FlashOnTouch);
MUMBO_COMPONENT(SoundButton);
MUMBO_COMPONENT(FillCycler);

void Respawner::Update() {
    platform::Transform& t = transform();
    if (t.position().y > Bottom) return;
    t.SetPosition({t.position().x, Top, 0});
    // Without this reset, each fall would start with the speed of the last.
    if (auto* body = gameObject().GetComponent<platform::Rigidbody2D>()) body->SetVelocity({0, 0});
    if (auto* trail = gameObject().GetComponent<platform::TrailRenderer>()) trail->Clear();
    ++Respawns;
}

void BurstOnEnter::OnTriggerEnter2D(platform::SceneObject&) {
    ++Entries;
    if (!Burst) return;
    Burst->transform().SetPosition(transform().position());
    Burst->Play();
}

void Drifter::Start() {
    centerX_ = transform().localPosition.x;
}

void Drifter::Update() {
    transform().localPosition.x = centerX_ + Amplitude * std::sin(platform::Time::time() * Speed);
}

void FlashOnTouch::Awake() {
    // Read before any flash has changed the colour, since later fades blend back to it.
    if (auto* r = gameObject().GetComponent<platform::SpriteRenderer>()) rest_ = r->color;
}

void FlashOnTouch::Update() {
    auto* r = gameObject().GetComponent<platform::SpriteRenderer>();
    if (!r || flash_ <= 0) return;
    // Clamped at 0, so the last step restores exactly rest_. With FadeSeconds 0.5, a 0.1 s frame
    // takes 0.2 off.
    flash_ = std::max(0.0f, flash_ - platform::Time::deltaTime() / FadeSeconds);
    r->color = platform::Color::Lerp(rest_, FlashColor, flash_);
}

void FlashOnTouch::OnTriggerEnter2D(platform::SceneObject&) {
    ++Touches;
    flash_ = 1;
}

void SoundButton::Click() {
    ++Clicks;
    if (Source) Source->Play();
    if (Label) Label->text = "Clicks: " + std::to_string(Clicks);
}

void FillCycler::Update() {
    if (!Fill || Period <= 0) return;
    // At time 7 with Period 3 the remainder is 1, so the label reads 33%; truncation keeps it
    // below 100%.
    const float amount = std::fmod(platform::Time::time(), Period) / Period;
    Fill->SetFillAmount(amount);
    if (Label) Label->text = std::to_string(static_cast<int>(amount * 100)) + "%";
}

}  // namespace demo
