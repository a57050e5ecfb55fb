// What one frame costs to draw through SDL's software renderer (the slowest path we ship: screenshots, and
// machines without a GPU), and what a sprite-cache miss costs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <random>

#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/SpriteRaster.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace {

using namespace platform;

Sprite Box() {
    static const Sprite box = Sprite::FromRecipe(
        "bench/box",
        {{"size", {1, 1}},
         {"layers",
          {{{"type", "roundedBox"}, {"size", {1, 1}}, {"cornerRadius", 0.15}, {"color", "#7b61ff"}}}}});
    return box;
}

Sprite Ball() {
    static const Sprite ball = Sprite::FromRecipe(
        "bench/ball",
        {{"size", {1, 1}},
         {"layers",
          {{{"type", "circle"}, {"radius", 0.5}, {"color", "#ff7a45"}},
           {{"type", "glow"}, {"center", {-0.16, 0.18}}, {"radius", 0.32}, {"color", {1, 1, 1, 0.45}}},
           {{"type", "face"}, {"radius", 0.5}}}}});
    return ball;
}

// A shaft's worth of sprites spread over the view: walls, launchers, hazards and coins of a few sizes.
class Scene {
  public:
    explicit Scene(int sprites) {
        SceneObject& eye = world.CreateObject("Main Camera");
        eye.AddComponent<Camera>();
        std::minstd_rand random(7);
        std::uniform_real_distribution<float> x(-5, 5), y(-9, 9), size(0.3f, 1.6f);
        for (int i = 0; i < sprites; ++i) {
            SceneObject& o = world.CreateObject("Sprite");
            o.transform.localPosition = {x(random), y(random), 0};
            o.transform.localScale = Vector3::Uniform(size(random));
            if (i % 10 == 0) o.transform.localRotation = 30;  // a few turned, like wheel segments
            SpriteRenderer& r = o.AddComponent<SpriteRenderer>();
            r.sprite = i % 3 ? Ball() : Box();
            r.sortingOrder = i % 4;
        }
        surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        context = RenderContext::For(renderer, 540, 960, &sprites_);
    }
    ~Scene() {
        sprites_.Release(renderer);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void Draw() {
        drawer.Render(world, context);
        SDL_RenderFlush(renderer);
    }

    World world;
    Renderer drawer;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    RenderContext context;

  private:
    SpriteCache sprites_;
};

void FrameOf500Sprites(benchmark::State& state) {
    Scene scene(500);
    // Text labels are measured on their own in InterfaceBench (FrameOf20Labels); a frame of the game pays
    // both. To see them together, build a canvas with its labels in `scene.world` here.
    scene.Draw();  // warm the sprite cache: the steady state is what a frame costs
    for (auto _ : state) scene.Draw();
}
BENCHMARK(FrameOf500Sprites)->Unit(benchmark::kMillisecond);

void FrameWithTrailAndParticles(benchmark::State& state) {
    Scene scene(100);
    SceneObject& ball = scene.world.CreateObject("Ball");
    TrailRenderer& trail = ball.AddComponent<TrailRenderer>();
    trail.minVertexDistance = 0;
    trail.time = 10;
    for (int i = 0; i < TrailRenderer::kMaxPoints; ++i) {
        ball.transform.localPosition = {std::sin(static_cast<float>(i) * 0.1f) * 3,
                                        8 - static_cast<float>(i) * 0.06f, 0};
        trail.Advance(i / 60.0);
    }
    ParticleSystem& confetti = scene.world.CreateObject("Confetti").AddComponent<ParticleSystem>();
    confetti.burstCount = static_cast<int>(state.range(0));
    confetti.maxParticles = ParticleSystem::kHardCap;
    confetti.startLifetime = {100, 100};
    confetti.Play();
    scene.Draw();
    for (auto _ : state) {
        confetti.Advance(1.0 / 60);
        scene.Draw();
    }
}
BENCHMARK(FrameWithTrailAndParticles)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// A cache miss: the ball rasterised afresh at a size it had not been drawn at.
void RasterizeBall(benchmark::State& state) {
    const int pixels = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(Rasterize(Ball().recipe(), pixels, pixels));
}
BENCHMARK(RasterizeBall)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
