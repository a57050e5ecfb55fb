// What the interface costs to draw through SDL's software renderer: one frame of 20 labels on opaque
// panels, with the labels unchanged (rendered text reused) and with every label changing each frame (as
// the points counter does while the ball falls, the worst case for the text cache).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/World.h"
#include "platform/render/Font.h"
#include "platform/render/RenderContext.h"
#include "platform/render/SpriteCache.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using namespace platform;

// Builds a canvas of labels once and redraws it into an offscreen surface. Both benchmarks check
// for a font before constructing a Screen, then time Draw. One leaves the text alone after an
// untimed first draw, while the other rewrites it through the labels pointers before each draw.
class Screen {
  public:
    Screen() {
        SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        for (int i = 0; i < 20; ++i) {
            SceneObject& o = world.CreateObject("Label", &canvas.transform);
            // Two columns 260 apart and ten rows 92 apart. The last label, i = 19, sits at offset
            // (280, 848) and with its size reaches (520, 928), inside the 540 by 960 surface.
            o.AddComponent<RectTransform>().Pin({0, 0}, {20.0f + (i % 2) * 260, 20.0f + (i / 2) * 92},
                                                {240, 80});
            o.AddComponent<Image>().color = {0.2f, 0.25f, 0.4f, 1};
            Text& t = o.AddComponent<Text>();
            t.text = "LEVEL " + std::to_string(i);
            // Cycles through sizes 28, 32 and 36.
            t.fontSize = 28 + i % 3 * 4;
            t.bold = i % 2 == 0;
            if (i % 4 == 0) t.outline = 2;
            labels.push_back(&t);
        }
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        context_ = RenderContext::For(renderer_, 540, 960, &sprites_);
    }
    ~Screen() {
        // The cache is released while its renderer still exists, and the renderer goes before the
        // surface it draws into.
        sprites_.Release(renderer_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    void Draw() {
        Canvas::DrawAll(world, context_);
        // SDL may queue draw commands, so flushing makes the rasterising happen inside the timed
        // call.
        SDL_RenderFlush(renderer_);
    }

    World world;
    std::vector<Text*> labels;

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SpriteCache sprites_;
    RenderContext context_;
};

void FrameOf20Labels(benchmark::State& state) {
    if (!Font::Available()) return state.SkipWithError("no font installed");
    Screen screen;
    screen.Draw();
    for (auto _ : state) screen.Draw();
}
BENCHMARK(FrameOf20Labels)->Unit(benchmark::kMicrosecond);

void FrameOf20ChangingLabels(benchmark::State& state) {
    if (!Font::Available()) return state.SkipWithError("no font installed");
    Screen screen;
    long points = 0;
    for (auto _ : state) {
        // The counter rises for each label, not each frame: the first frame shows 10 to 200, the
        // next 210 to 400, so no string comes back for reuse.
        for (Text* t : screen.labels) t->text = std::to_string(points += 10);
        screen.Draw();
    }
}
BENCHMARK(FrameOf20ChangingLabels)->Unit(benchmark::kMicrosecond);

}  // namespace
