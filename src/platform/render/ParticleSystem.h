#pragma once
// Small bursts and streams of sprites: puffs under a jumping ball, confetti for a prize. Particles are
// emitted at the object's world position and then live in the world on their own (moving the emitter does
// not drag them). They move on scaled time (or unscaled, for effects over a frozen game) at the drawing step
// of every frame.
#include <random>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/FieldCodec.h"
#include "platform/render/Drawable.h"
#include "platform/render/Sprite.h"

struct SDL_Texture;
struct SDL_Vertex;

namespace platform {

class World;

/// The name of a ready-made particle look (see ParticleSystem::look); empty for none.
struct ParticleLook {
    std::string name;
    /// Whether a look of this name exists.
    static bool Known(const std::string& name);
};

/// A look is its name; an unknown name is refused where the scene gives it.
template <>
struct FieldCodec<ParticleLook> {
    static void Read(const nlohmann::json& j, ParticleLook& v, JsonFieldReader& r);
    static nlohmann::json Write(const ParticleLook& v, JsonFieldWriter&);
};

class ParticleSystem : public Component, public Drawable {
  public:
    /// A ready-made look that sets the fields below in one go: "puff" (soft white dots pushed down and
    /// out, as under a jump), "confetti" (spinning paper in bright colours falling back, for a prize) or
    /// "sparkle" (warm glowing sparks). In a scene file it is read first, so the other fields given there
    /// refine it. Empty: none.
    ParticleLook look;

    // Emission.
    bool playOnAwake = false;
    /// Seconds one cycle of emission lasts; bursts fire at the start of every cycle.
    float duration = 1;
    bool looping = false;
    /// Particles per second during a cycle.
    float rateOverTime = 0;
    /// Particles emitted at once at the start of every cycle.
    int burstCount = 10;
    /// At most this many alive at once (held to kHardCap).
    int maxParticles = 200;
    /// Particles start within this distance (world units) of the emitter.
    float radius = 0;

    // Each particle.
    Vector2 startLifetime{0.4f, 0.8f};  // seconds, min..max
    Vector2 startSpeed{2, 5};           // world units per second, min..max
    Vector2 startSize{0.2f, 0.4f};      // world units across, min..max
    /// Size at the end of life as a factor of the start size (linear over life).
    float endSizeFactor = 0.2f;
    /// Direction of travel in degrees counter-clockwise from the right (90: up).
    float direction = 90;
    /// Full width of the cone of directions, in degrees (360: every way).
    float spread = 360;
    /// World units per second squared, pulling down.
    float gravity = 0;
    /// Fraction of speed lost per second.
    float drag = 0;
    Vector2 startRotation{0, 0};  // degrees, min..max
    Vector2 angularSpeed{0, 0};   // degrees per second, min..max
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    /// When not empty, each particle takes one of these as its start colour and fades to it with the end
    /// colour's alpha (confetti).
    std::vector<Color> palette;
    /// Defaults to a soft round dot.
    Sprite sprite;
    /// Adds light instead of covering (glows, sparks).
    bool additive = false;
    bool useUnscaledTime = false;
    int sortingOrder = 5;

    static constexpr int kHardCap = 2000;

    /// Sets the fields of a ready-made look (see `look`); false, changing nothing, for an unknown name.
    bool UseLook(const std::string& name);

    /// Starts (or restarts) a cycle of emission; particles already alive stay.
    void Play();
    /// Stops emitting; particles already alive live out their lives.
    void Stop();
    /// Removes every particle at once.
    void Clear() { particles_.clear(); }
    /// Emits `count` particles now, within the cap.
    void Emit(int count);
    /// Emitting, or still showing particles.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    /// Emitting new particles (played and not stopped).
    bool isEmitting() const { return emitting_; }
    /// Particles alive now.
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void Awake() override;
    /// Moves particles on by `seconds` and emits what the rate and the cycle call for.
    void Advance(double seconds);
    /// Advances every live particle system of this world by the frame's delta.
    static void AdvanceAll(World& world);

    int DrawOrder() const override { return sortingOrder; }
    void Draw(RenderContext& context, const Camera& camera) override;

    /// The designer fields, by the names scene files and the state dump use.
    template <class V>
    void Fields(V& v) {
        v("look", look);
        if constexpr (std::is_same_v<V, JsonFieldReader>) {
            if (!look.name.empty()) UseLook(look.name);
        }
        v("playOnAwake", playOnAwake);
        v("duration", duration, kSeconds);
        v("looping", looping);
        v("rateOverTime", rateOverTime, kCount);
        v("burstCount", burstCount, kCount);
        v("maxParticles", maxParticles, kCount);
        v("radius", radius, kDistance);
        v("startLifetime", startLifetime, kSeconds);
        v("startSpeed", startSpeed, kSpeed);
        v("startSize", startSize, kDistance);
        v("endSizeFactor", endSizeFactor, kFactor);
        v("direction", direction, kDegrees);
        v("spread", spread, kDegrees);
        v("gravity", gravity, kSpeed);
        v("drag", drag, kFactor);
        v("startRotation", startRotation, kDegrees);
        v("angularSpeed", angularSpeed, kDegrees);
        v("startColor", startColor);
        v("endColor", endColor);
        v("palette", palette);
        v("sprite", sprite);
        v("additive", additive);
        v("useUnscaledTime", useUnscaledTime);
        v("sortingOrder", sortingOrder);
    }

  private:
    struct Particle {
        Vector2 position, velocity;
        float age, lifetime;
        float size;
        float rotation, spin;
        Color from, to;
    };
    float Range(Vector2 minMax);
    void Spawn();
    void EmitFromCycle(double seconds);
    const Sprite& DrawnSprite() const;
    SDL_Texture* TextureFor(RenderContext& context, float pixelsPerUnit, float& aspect) const;
    void BuildQuads(const RenderContext& context, const Camera& camera, float aspect,
                    std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) const;

    std::vector<Particle> particles_;
    std::minstd_rand random_;
    bool emitting_ = false;
    double cycleTime_ = 0;
    double rateCarry_ = 0;  // fraction of a particle owed by the rate
};

}  // namespace platform
