// What the engine core costs where the game leans on it: building a shaft of launchers from a template,
// and one frame of a busy scene.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/World.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Template.h"

namespace {

using namespace platform;

// Fields names each member by the key that kLauncher uses under "fields", so renaming a key here
// means changing the template too.
class BenchLauncher : public Component {
  public:
    float Speed = 1, Interval = 2;
    int Direction = 1;
    Ref<SceneObject> Muzzle;
    template <class V>
    void Fields(V& v) {
        v("Speed", Speed);
        v("Interval", Interval);
        v("Direction", Direction);
        v("Muzzle", Muzzle);
    }
};
MUMBO_COMPONENT(BenchLauncher);

class BenchLook : public Component {
  public:
    std::string Sprite;
    Color Tint;
    int SortingOrder = 0;
    template <class V>
    void Fields(V& v) {
        v("Sprite", Sprite);
        v("Tint", Tint);
        v("SortingOrder", SortingOrder);
    }
};
MUMBO_COMPONENT(BenchLook);

// Does almost nothing in Update, so the frame benchmark measures the engine's own cost per object.
// It is added by type, not through a template, and has no MUMBO_COMPONENT line.
class BenchTicker : public Component {
  public:
    long long ticks = 0;
    void Update() override { ++ticks; }
};

// Each copy makes two objects and three components. Muzzle is given as a path that begins at the
// template's own root, and Tint appears both as a hex string and as an array, so both notations
// are exercised.
const char* kLauncher = R"({
  "name": "Launcher", "position": [4.5, 0], "scale": 1.2,
  "components": [
    {"type": "BenchLauncher", "fields": {"Speed": 6, "Interval": 1.5, "Direction": -1, "Muzzle": "Launcher/Muzzle"}},
    {"type": "BenchLook", "fields": {"Sprite": "launcher", "Tint": "#ff8040", "SortingOrder": 3}}
  ],
  "children": [{"name": "Muzzle", "position": [-0.6, 0],
                "components": [{"type": "BenchLook", "fields": {"Sprite": "muzzle", "Tint": [1, 1, 1, 0.5]}}]}]
})";

void InstantiateShaftOf400Launchers(benchmark::State& state) {
    World world;
    // Parsed once outside the loop, so the timing covers instantiation and not the reading of
    // JSON.
    const Template launcher = Template::FromJson(nlohmann::json::parse(kLauncher), "Launcher.json");
    for (auto _ : state) {
        SceneObject& shaft = world.CreateObject("Shaft");
        // Sides alternate going down: i = 0 lands at (4.5, 0), i = 1 at (-4.5, -1.5).
        for (int i = 0; i < 400; ++i)
            Instantiate(launcher, {i % 2 ? -4.5f : 4.5f, -1.5f * static_cast<float>(i), 0}, &shaft.transform);
        // Clearing is left out of the timing, and it keeps the world from growing between
        // iterations. The shaft reference is dead afterwards, so each pass creates a new one.
        state.PauseTiming();
        world.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(InstantiateShaftOf400Launchers)->Unit(benchmark::kMicrosecond);

void OneFrameOf1000UpdatingObjects(benchmark::State& state) {
    World world;
    for (int i = 0; i < 1000; ++i) world.CreateObject(std::to_string(i)).AddComponent<BenchTicker>();
    world.RunFrame(1.0 / 60);  // everything has started
    for (auto _ : state) world.RunFrame(1.0 / 60);
    // Counts objects, not frames, so the reported rate is per updated object.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(OneFrameOf1000UpdatingObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
