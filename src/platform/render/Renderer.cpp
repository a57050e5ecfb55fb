/*
 * Paints one frame of a world: bars and canvas in colours taken from the camera, then the
 * drawables in sorted order, then the overlays. The overlays live in one list shared by all
 * renderers and worlds, while the list of drawables belongs to each Renderer and is rebuilt before
 * it is used. Screenshot sends a world down the same path into a memory surface, with a software
 * renderer and sprite cache of its own.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/render/Camera.h"
#include "platform/render/Drawable.h"
#include "platform/render/PngFile.h"
#include "platform/render/SpriteCache.h"

namespace platform {

namespace {

struct OverlayEntry {
    int id;
    int order;
    Renderer::Overlay draw;
};

// Built on the first call, so an overlay can be registered even while other static objects are
// still being set up.
std::vector<OverlayEntry>& overlays() {
    static std::vector<OverlayEntry> list;  // kept in drawing order
    return list;
}

// Without a camera the frame still shows something calm rather than garbage.
constexpr Color kNoCameraColor{0.62f, 0.86f, 1.0f, 1};

// Camera::main is shared between worlds, so it counts only if it belongs to this one and is
// active. Otherwise any camera found in the world will do, and null means there is none.
Camera* ViewingCamera(World& world) {
    Camera* main = Camera::main.Get();
    if (main && &main->gameObject().world() == &world && main->isActiveAndEnabled()) return main;
    return world.FindObjectOfType<Camera>();
}

// The bars beside the canvas: the background, a little deeper, so the play area reads as one card.
Color BarColor(Color background) {
    return {background.r * 0.78f, background.g * 0.78f, background.b * 0.82f, 1};
}

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(math::Clamp01(v) * 255));
}

SDL_Rect ClipOf(const RenderContext& context) {
    const PixelRect c = context.letterbox().Canvas();
    const int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
    const int x1 = static_cast<int>(std::ceil(c.x + c.w)), y1 = static_cast<int>(std::ceil(c.y + c.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void Renderer::CollectDrawables(World& world) {
    items_.clear();
    int index = 0;
    for (SceneObject* object : world.AllObjectsInHierarchyOrder()) {
        if (!object->activeInHierarchy()) continue;
        for (const auto& component : object->components()) {
            // Counted before the checks, so skipped components leave gaps; only the relative order
            // matters. Each item gets a different index, which makes the sort below repeatable
            // although std::sort does not keep ties in place.
            ++index;
            if (!component->IsAlive() || !component->enabled()) continue;
            if (auto* d = dynamic_cast<Drawable*>(component.get()))
                items_.push_back({d, d->DrawOrder(), index});
        }
    }
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    });
}

void Renderer::DrawWorld(World& world, RenderContext& context) {
    Camera* camera = ViewingCamera(world);
    const Color background = camera ? camera->backgroundColor : kNoCameraColor;
    SDL_RenderSetClipRect(context.renderer, nullptr);
    const Color bars = BarColor(background);
    SDL_SetRenderDrawColor(context.renderer, Byte(bars.r), Byte(bars.g), Byte(bars.b), 255);
    SDL_RenderClear(context.renderer);
    const SDL_Rect clip = ClipOf(context);
    SDL_RenderSetClipRect(context.renderer, &clip);
    // Alpha is forced to 1 so that the canvas replaces the bar colour instead of mixing with it.
    context.FillRect(context.letterbox().Canvas(), {background.r, background.g, background.b, 1});
    // Only the world is skipped without a camera; Render still goes on to the overlays.
    if (!camera) return;
    CollectDrawables(world);
    for (const Item& item : items_) item.drawable->Draw(context, *camera);
}

void Renderer::Render(World& world, RenderContext& context) {
    if (!context.renderer) return;
    DrawWorld(world, context);
    // Copied: an overlay may add or remove overlays while drawing.
    const std::vector<OverlayEntry> list = overlays();
    // The clip set by DrawWorld is still in force, so overlays are cut to the canvas unless they
    // change it.
    for (const OverlayEntry& o : list) o.draw(world, context);
    SDL_RenderSetClipRect(context.renderer, nullptr);
}

int Renderer::AddOverlay(int order, Overlay overlay) {
    static int nextId = 0;
    auto& list = overlays();
    // upper_bound places a new entry after its equals: adding 5 to orders 0, 5, 9 gives 0, 5, 5, 9
    // with the new one third.
    const auto at = std::upper_bound(list.begin(), list.end(), order,
                                     [](int o, const OverlayEntry& e) { return o < e.order; });
    // Ids start at 1 and are not handed out again, so removing an overlay twice does nothing the
    // second time.
    list.insert(at, OverlayEntry{++nextId, order, std::move(overlay)});
    return nextId;
}

void Renderer::RemoveOverlay(int id) {
    std::erase_if(overlays(), [id](const OverlayEntry& e) { return e.id == id; });
}

bool Renderer::Screenshot(World& world, const std::string& pngPath, int width, int height) {
    auto fail = [&](const char* what) {
        std::fprintf(stderr, "mumbo: cannot write the screenshot %s: %s: %s\n", pngPath.c_str(), what,
                     SDL_GetError());
        return false;
    };
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        // Sets the reason that fail() prints, which would otherwise be left over from some earlier
        // SDL call.
        SDL_SetError("%dx%d is not a size between 1 and 8192", width, height);
        return fail("bad size");
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return fail("no surface");
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(surface);
    if (!software) {
        SDL_FreeSurface(surface);
        return fail("no software renderer");
    }
    bool ok = true;
    {
        // The block ends the cache before the renderer is destroyed, because SDL textures do not
        // outlive their renderer.
        SpriteCache sprites;
        RenderContext context = RenderContext::For(software, width, height, &sprites);
        Renderer().Render(world, context);
        // SDL may hold draw calls in a queue; they must reach the surface before the textures they
        // use are released.
        SDL_RenderFlush(software);
        sprites.Release(software);
    }
    SDL_DestroyRenderer(software);
    // The surface was made separately and outlives the renderer, so its pixels can still be read
    // here.
    if (!WritePng(surface, pngPath)) ok = fail("saving failed");
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace platform
