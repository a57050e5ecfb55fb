// What building a run's shaft costs: the endless shaft of the game's own templates, 200 rows (400
// launchers), the power-ups and every pruning pass, then the end of that frame, where the pruned
// launchers go.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "level/GenerateLevel.h"
#include "platform/base/Random.h"
#include "platform/core/World.h"
#include "platform/data/SceneFile.h"
#include "platform/persist/PreferenceStore.h"
#include "progress/Settings.h"
#include "progress/Storage.h"

namespace {

using namespace platform;

void GenerateTheEndlessShaft(benchmark::State& state) {
    Prefs::Close();
    Prefs::SetInt(progress::Storage::Level, 30);
    progress::Settings::SetGameType(progress::GameMode::Endless);
    const nlohmann::json scene = {
        {"objects",
         {{{"name", "Records"}, {"components", {{{"type", "Storage"}}}}},
          {{"name", "Ball"}},
          {{"template", "Shaft"},
           {"fields", {{"GenerateLevel", {{"Storage", "Records"}, {"MainBall", "Ball"}}}}}}}}};
    const auto blueprint = ParseScene(scene, "bench-scene");
    World world;
    Random::Seed(1);
    for (auto _ : state) {
        state.PauseTiming();
        world.Clear();
        BuildBlueprint(world, *blueprint);
        auto* generator = world.FindObjectOfType<level::GenerateLevel>();
        state.ResumeTiming();
        generator->Generate();
        world.RunFrame(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations() * 400);
    world.Clear();
    Prefs::Close();
}
BENCHMARK(GenerateTheEndlessShaft)->Unit(benchmark::kMillisecond);

}  // namespace
