#pragma once
// Draws a world: the main camera's background, every active sprite, trail and particle system in sorting
// order, then the overlays (the interface canvas, the video stand-in) in their order. The runners draw in
// the frame's drawing step (World::RunFrame's `draw`), before the end of the frame.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/RenderContext.h"

namespace platform {

class Drawable;

class Renderer {
  public:
    using Overlay = std::function<void(World&, RenderContext&)>;

    /// Draws the world's current state into the context's target (does not present it).
    void Render(World& world, RenderContext& context);

    /// Registers something drawn over the world, in rising order (ties in the order added), for every
    /// world. Returns an id for RemoveOverlay.
    static int AddOverlay(int order, Overlay overlay);
    /// Stops drawing the overlay AddOverlay gave `id` for.
    static void RemoveOverlay(int id);

    /// Draws the world's current state through SDL's software renderer and writes it as a PNG of
    /// `width` x `height` pixels. Needs no window. On failure prints one line on stderr and returns false.
    static bool Screenshot(World& world, const std::string& pngPath, int width = 540, int height = 960);

  private:
    void CollectDrawables(World& world);
    void DrawWorld(World& world, RenderContext& context);
    struct Item {
        Drawable* drawable;
        int order;
        int index;  // hierarchy order, then component order
    };
    std::vector<Item> items_;  // kept between frames so drawing allocates nothing once warm
};

}  // namespace platform
