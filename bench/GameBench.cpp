// What one frame of a busy endless run costs: the real game scene in endless mode with every launcher
// fired, stepped headless without drawing, and drawn through the software renderer as a screenshot would.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "level/SpawnWallBalls.h"
#include "platform/base/Random.h"
#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/SceneLoader.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteCache.h"
#include "progress/Settings.h"

namespace {

using namespace platform;

/// The endless game scene, generated, with every surviving launcher fired and the hazards under way.
class EndlessRun {
  public:
    EndlessRun() {
        Prefs::Close();
        progress::Settings::SetGameType(progress::GameMode::Endless);
        Random::Seed(7);
        RegisterSceneFiles(world, AssetFolder::File("scenes"));
        InstallSceneFiles(world);
        Systems::InstallAll(world, {.headless = true});
        SceneManager::LoadScene("2_Game");
        world.RunFrame(1.0 / 60);  // builds the scene
        world.RunFrame(1.0 / 60);  // generates the shaft
        world.RunFrame(1.0 / 60);  // the pruned launchers go
        for (auto* launcher : world.FindObjectsOfType<level::SpawnWallBalls>()) launcher->Spawn();
        for (int i = 0; i < 30; ++i) world.RunFrame(1.0 / 60);
    }
    ~EndlessRun() {
        world.Clear();
        Prefs::Close();
    }
    World world;
};

void EndlessFrameHeadless(benchmark::State& state) {
    EndlessRun run;
    for (auto _ : state) run.world.RunFrame(1.0 / 60);
}
BENCHMARK(EndlessFrameHeadless)->Unit(benchmark::kMicrosecond);

void EndlessFrameDrawnInSoftware(benchmark::State& state) {
    EndlessRun run;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SpriteCache sprites;
    RenderContext context = RenderContext::For(renderer, 540, 960, &sprites);
    Renderer drawer;
    for (auto _ : state) {
        run.world.RunFrame(1.0 / 60);
        drawer.Render(run.world, context);
    }
    sprites.Release(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(EndlessFrameDrawnInSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
