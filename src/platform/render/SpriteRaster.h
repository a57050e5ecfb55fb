#pragma once
// Drawing a checked sprite recipe into pixels at the size it is shown at. Reading and checking the recipe is
// SpriteRecipe.h's part; this one only turns layers into an image.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"
#include "platform/render/SpriteRecipe.h"

namespace platform {

/// Pixels with straight (not premultiplied) alpha, rows from the top. Each pixel packs R in the lowest byte,
/// then G, B and A in the highest: SDL_PIXELFORMAT_ABGR8888 (alias RGBA32) on a little-endian machine.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgba;

    /// The packed pixel at column `x` of row `y` (from the top).
    uint32_t Pixel(int x, int y) const { return rgba[static_cast<size_t>(y) * width + x]; }
    /// The pixel unpacked to 0..1 channels.
    Color ColorAt(int x, int y) const;
};

/// Bumped whenever rasterising changes the pixels it makes, so that no picture kept from before is shown.
constexpr uint64_t kRasterVersion = 1;

/// Draws the recipe into an image of the given pixel size (each 1..8192, else std::invalid_argument).
Bitmap Rasterize(const SpriteRecipe& recipe, int pixelsW, int pixelsH);

/// Parses and draws in one step. Throws AssetError on a bad recipe.
Bitmap RasterizeSprite(const nlohmann::json& recipe, int pixelsW, int pixelsH,
                       const std::string& name = "sprite");

}  // namespace platform
