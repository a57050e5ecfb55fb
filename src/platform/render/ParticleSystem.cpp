/*
 * Simulates and draws particle systems: each keeps its own particles in world space, and a static
 * list that Awake adds to lets one call reach them all. AdvanceAll walks that list for a given
 * world and calls Advance, which moves and ages the particles, drops the expired ones and then
 * emits through EmitFromCycle, Emit and Spawn. Draw turns the particles into one batch of quads
 * sharing a single texture and leaves their state alone. Looks are presets that overwrite the
 * public fields, so a look has to be applied before the fields meant to refine it.
 */
#include "platform/render/ParticleSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderContext.h"
#include "platform/render/SpriteCache.h"

namespace platform {

MUMBO_COMPONENT(ParticleSystem);

namespace {

// Built on first use, so it does not depend on the order in which static objects of different
// files are set up. Systems of all worlds share it, and entries may be gone, so readers must check
// each one.
std::vector<Ref<ParticleSystem>>& live() {
    static std::vector<Ref<ParticleSystem>> systems;
    return systems;
}

// A round dot, solid in the middle and soft at the rim: reads as a puff when many overlap.
const Sprite& SoftDot() {
    static const Sprite dot = Sprite::FromRecipe("engine/soft_dot", {
                                                                        {"size", {1, 1}},
                                                                        {"pixelsPerUnit", 64},
                                                                        {"layers",
                                                                         {{{"type", "glow"},
                                                                           {"radius", 0.5},
                                                                           {"color", {1, 1, 1, 1}},
                                                                           {"falloff", 1.6},
                                                                           {"inner", 0.35}}}},
                                                                    });
    return dot;
}

// Paper for confetti: a small rounded strip, tinted from the palette.
const Sprite& Paper() {
    static const Sprite paper = Sprite::FromRecipe(
        "engine/confetti",
        {
            {"size", {1, 0.6}},
            {"pixelsPerUnit", 32},
            {"layers",
             {{{"type", "roundedBox"}, {"size", {1, 0.6}}, {"cornerRadius", 0.1}, {"color", "#ffffff"}}}},
        });
    return paper;
}

// Clamps before scaling, because a channel outside 0..1 would not fit a byte. Rounds to nearest:
// 0.5 * 255 = 127.5 gives 128.
SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(math::Clamp01(v) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

constexpr float kMaxTexturePixels = 256;

}  // namespace

void ParticleSystem::Awake() {
    static unsigned seed = 1;
    random_.seed(
        seed++);  // each system its own, steady stream: effects never touch the game's random numbers
    // The pruning below runs when the list holds 63, 127, 191... entries, so its cost is spread
    // over many additions.
    auto& list = live();
    // Worlds without a renderer never prune the list; keep it from growing without bound.
    if (list.size() % 64 == 63) std::erase_if(list, [](const Ref<ParticleSystem>& r) { return r.IsGone(); });
    list.push_back(this);
    if (playOnAwake) Play();
}

bool ParticleSystem::UseLook(const std::string& name) {
    // Checked before any field is written, so an unknown or empty name changes nothing. A name
    // added to Known also needs a branch below, or it would be accepted without setting its
    // fields.
    if (!ParticleLook::Known(name)) return false;
    if (name == "puff") {
        // With no rate and no looping, the burst fired by Play is all this look emits; the short
        // duration just ends the emitting state soon after.
        burstCount = 14, rateOverTime = 0, duration = 0.1f, looping = false, radius = 0.15f;
        startLifetime = {0.35f, 0.6f}, startSpeed = {1.5f, 3.5f}, startSize = {0.35f, 0.6f},
        endSizeFactor = 1.6f;
        direction = -90, spread = 150, gravity = 0, drag = 3, startRotation = {0, 0}, angularSpeed = {0, 0};
        // The palette must be emptied here: one left over from confetti would take precedence over
        // startColor in Spawn.
        startColor = {1, 1, 1, 0.9f}, endColor = {1, 1, 1, 0}, palette.clear();
        // An invalid sprite makes DrawnSprite fall back to the soft dot.
        sprite = Sprite(), additive = false;
    } else if (name == "confetti") {
        burstCount = 80, rateOverTime = 0, duration = 0.1f, looping = false, radius = 0.2f;
        startLifetime = {1.2f, 1.8f}, startSpeed = {4, 9}, startSize = {0.18f, 0.3f}, endSizeFactor = 0.8f;
        direction = 90, spread = 360, gravity = 9, drag = 1.2f, startRotation = {0, 360},
        angularSpeed = {-540, 540};
        startColor = {1, 1, 1, 1}, endColor = {1, 1, 1, 0};
        // With a palette set, the colours above contribute their alpha alone: 1 at birth, 0 at the
        // end.
        palette = {{1, 0.36f, 0.45f, 1},
                   {1, 0.8f, 0.2f, 1},
                   {0.3f, 0.85f, 0.5f, 1},
                   {0.3f, 0.6f, 1, 1},
                   {0.75f, 0.45f, 1, 1}};
        sprite = Paper(), additive = false;
    } else if (name == "sparkle") {
        burstCount = 30, rateOverTime = 0, duration = 0.1f, looping = false, radius = 0.1f;
        startLifetime = {0.5f, 0.9f}, startSpeed = {1, 4}, startSize = {0.3f, 0.7f}, endSizeFactor = 0.2f;
        direction = 90, spread = 360, gravity = 0, drag = 1.5f, startRotation = {0, 0}, angularSpeed = {0, 0};
        startColor = {1, 0.9f, 0.5f, 0.9f}, endColor = {1, 0.6f, 0.3f, 0}, palette.clear();
        sprite = Sprite(), additive = true;
    }
    look.name = name;
    return true;
}

bool ParticleLook::Known(const std::string& name) {
    return name == "puff" || name == "confetti" || name == "sparkle";
}

// Accepts an empty string as no look. This stores just the name; the fields are filled in when
// ParticleSystem::Fields calls UseLook.
void FieldCodec<ParticleLook>::Read(const nlohmann::json& j, ParticleLook& v, JsonFieldReader& r) {
    if (!j.is_string()) r.Fail("expected the name of a look");
    const std::string name = j.get<std::string>();
    if (!name.empty() && !ParticleLook::Known(name))
        r.Fail("unknown look \"" + name + "\" (puff, confetti or sparkle)");
    v.name = name;
}

nlohmann::json FieldCodec<ParticleLook>::Write(const ParticleLook& v, JsonFieldWriter&) {
    return v.name;
}

// Interpolates from x to y, so equal ends give a constant and a reversed pair still covers the
// same span.
float ParticleSystem::Range(Vector2 minMax) {
    const float u = std::uniform_real_distribution<float>(0, 1)(random_);
    return minMax.x + (minMax.y - minMax.x) * u;
}

// Clears the clock and the owed fraction before the first burst, so a restart in mid-cycle behaves
// like a fresh start. EmitFromCycle fires the bursts of later cycles.
void ParticleSystem::Play() {
    emitting_ = true;
    cycleTime_ = 0;
    rateCarry_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    emitting_ = false;
}

void ParticleSystem::Emit(int count) {
    const int cap = std::clamp(maxParticles, 0, kHardCap);
    // Negative when maxParticles was lowered below the number alive; the loop then emits nothing
    // and the surplus dies off naturally.
    const int room = cap - static_cast<int>(particles_.size());
    for (int i = 0; i < std::min(count, room); ++i) Spawn();
}

void ParticleSystem::Spawn() {
    Particle p;
    // The square root spreads particles evenly over the disc. A plain random radius would crowd
    // the centre; here a draw of 0.25 lands at half the radius, which encloses a quarter of the
    // area.
    const float ring = radius > 0 ? radius * std::sqrt(Range({0, 1})) : 0;
    const float where = Range({0, 360}) * math::kDeg2Rad;
    p.position = transform().position().xy() + Vector2{std::cos(where), std::sin(where)} * ring;
    // Half the spread falls on each side: direction -90 with spread 150 gives headings from -165
    // to -15 degrees.
    const float heading = (direction + Range({-spread / 2, spread / 2})) * math::kDeg2Rad;
    p.velocity = Vector2{std::cos(heading), std::sin(heading)} * Range(startSpeed);
    p.age = 0;
    // The floor keeps lifetime above zero, since BuildQuads divides by it.
    p.lifetime = std::max(0.01f, Range(startLifetime));
    p.size = std::max(0.0f, Range(startSize));
    p.rotation = Range(startRotation);
    p.spin = Range(angularSpeed);
    if (palette.empty()) {
        p.from = startColor;
        p.to = endColor;
    } else {
        // The min guards the index: a float draw can round up to exactly 1, which would point one
        // past the last colour.
        const Color pick =
            palette[std::min(palette.size() - 1, static_cast<size_t>(Range({0, 1}) * palette.size()))];
        p.from = {pick.r, pick.g, pick.b, pick.a * startColor.a};
        p.to = {pick.r, pick.g, pick.b, endColor.a};
    }
    particles_.push_back(p);
}

void ParticleSystem::Advance(double seconds) {
    const float dt = static_cast<float>(seconds);
    // A zero delta, as in a frozen game on scaled time, neither moves, ages nor emits.
    if (dt <= 0) return;
    // Held at zero because a long step would otherwise reverse the motion: drag 3 over 0.5 s gives
    // 1 - 1.5 = -0.5.
    const float keep = std::max(0.0f, 1 - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.velocity = p.velocity * keep;
        p.position = p.position + p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Expired particles go before emission so that their places under the cap are free for new
    // ones, which also start at age 0 without being moved by this step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    EmitFromCycle(seconds);
}

void ParticleSystem::EmitFromCycle(double seconds) {
    if (!emitting_) return;
    // Carries fractions between frames so that slow rates still emit: at 20 per second and 0.016 s
    // a frame, 0.32 is added each time, and the fourth frame reaches 1.28, emits one and keeps
    // 0.28. Particles the cap turns away are not owed later.
    rateCarry_ += std::max(0.0f, rateOverTime) * seconds;
    const int due = static_cast<int>(rateCarry_);
    rateCarry_ -= due;
    Emit(due);
    cycleTime_ += seconds;
    // The minimum makes every pass of the loop below use up time; a duration of 0 would never let
    // it end.
    const double length = std::max(0.01f, duration);
    // A long frame can span several cycles: 0.25 s from the start of a looping 0.1 s cycle fires
    // two bursts and leaves about 0.05 s on the clock.
    while (cycleTime_ >= length) {
        if (!looping) {
            emitting_ = false;
            return;
        }
        cycleTime_ -= length;
        Emit(burstCount);
    }
}

void ParticleSystem::AdvanceAll(World& world) {
    auto& list = live();
    std::erase_if(list, [](const Ref<ParticleSystem>& p) { return p.IsGone(); });
    for (size_t i = 0; i < list.size(); ++i) {
        ParticleSystem* p = list[i].Get();
        // The list spans worlds, so systems of other worlds are passed over. Disabled ones are
        // too: their particles stay frozen until they are enabled again.
        if (!p || &p->gameObject().world() != &world || !p->isActiveAndEnabled()) continue;
        p->Advance(p->useUnscaledTime ? world.time().unscaledDeltaTime : world.time().deltaTime);
    }
}

const Sprite& ParticleSystem::DrawnSprite() const {
    return sprite.valid() ? sprite : SoftDot();
}

SDL_Texture* ParticleSystem::TextureFor(RenderContext& context, float pixelsPerUnit, float& aspect) const {
    // One texture for the whole system, made for its largest particle: every quad is one batch.
    float largest = 1;
    // Measures start sizes in target pixels. Beginning at 1 keeps the texture at least a pixel
    // wide, and the cap bounds its cost; larger particles stretch it.
    for (const Particle& p : particles_) largest = std::max(largest, p.size * pixelsPerUnit);
    const int pixels = static_cast<int>(std::ceil(std::min(largest, kMaxTexturePixels)));
    const Sprite& drawn = DrawnSprite();
    const Vector2 natural = drawn.size();
    // Height over width, handed back so the quads keep the sprite's shape: a natural size of 1 by
    // 0.6 at 33 pixels wide asks for 20 high. A zero width counts as square.
    aspect = natural.x > 0 ? natural.y / natural.x : 1;
    return context.sprites->Texture(
        context.renderer, drawn, pixels,
        std::max(1, static_cast<int>(std::ceil(static_cast<float>(pixels) * aspect))));
}

void ParticleSystem::BuildQuads(const RenderContext& context, const Camera& camera, float aspect,
                                std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) const {
    vertices.clear();
    indices.clear();
    const float perUnit = camera.PixelsPerUnit() * context.canvasScale;
    for (const Particle& p : particles_) {
        const float life = p.age / p.lifetime;
        // Size 0.4 with an end factor of 0.2 is 0.4 * 0.6 = 0.24 units across at half life.
        const float w = p.size * math::Lerp(1, endSizeFactor, life) * perUnit;
        const SDL_Color color = ToSdl(Color::Lerp(p.from, p.to, life));
        // Specks under a quarter pixel and fully faded particles add no visible picture, so they
        // cost no vertices.
        if (w < 0.25f || color.a == 0) continue;
        const Vector2 c = context.ToPixels(camera.WorldToScreen(Vector3(p.position)));
        // Screen y points down, so a counter-clockwise turn in the world is clockwise here.
        const float turn = -p.rotation * math::kDeg2Rad;
        const Vector2 ax = Vector2{std::cos(turn), std::sin(turn)} * (w / 2);
        const Vector2 ay = Vector2{-std::sin(turn), std::cos(turn)} * (w * aspect / 2);
        // Index of this quad's first corner. Skipped particles add no vertices, so it must come
        // from the vector's size and not from a particle count.
        const int k = static_cast<int>(vertices.size());
        const Vector2 corners[4] = {c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay};
        const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) vertices.push_back({{corners[i].x, corners[i].y}, color, uv[i]});
        indices.insert(indices.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
    }
}

void ParticleSystem::Draw(RenderContext& context, const Camera& camera) {
    if (particles_.empty() || !context.sprites) return;
    float aspect = 1;
    SDL_Texture* texture = TextureFor(context, camera.PixelsPerUnit() * context.canvasScale, aspect);
    if (!texture) return;
    static std::vector<SDL_Vertex> vertices;  // scratch, shared by every system
    static std::vector<int> indices;
    BuildQuads(context, camera, aspect, vertices, indices);
    if (indices.empty()) return;
    // The vertices already carry each particle's colour, so any tint another drawer left on the
    // shared texture has to be reset or it would multiply in.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    context.DrawGeometry(texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                         static_cast<int>(indices.size()));
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);  // the texture is shared with other drawers
}

}  // namespace platform
