// Draws the game's icon, its first ball, from the ball's sprite recipe into PNGs of the sizes a desktop
// asks for: the build runs it, the install puts the pictures in share/icons/hicolor.
//     mumbo_icon RECIPE.json OUT_DIR SIZE...   (writes OUT_DIR/SIZExSIZE/apps/mumbo.png)
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/render/SpriteRaster.h"
#include "platform/render/SpriteRecipe.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: mumbo_icon RECIPE.json OUT_DIR SIZE...\n");
        return 2;
    }
    try {
        const platform::SpriteRecipe recipe = platform::SpriteRecipe::Load(argv[1]);
        for (int i = 3; i < argc; ++i) {
            const int size = std::stoi(argv[i]);
            const platform::Bitmap icon = platform::Rasterize(recipe, size, size);
            const std::string side = std::to_string(size);
            const std::filesystem::path folder =
                std::filesystem::path(argv[2]) / (side + "x" + side) / "apps";
            std::filesystem::create_directories(folder);
            SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon.rgba.data()), icon.width,
                                                   icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
            const bool saved = surface && IMG_SavePNG(surface, (folder / "mumbo.png").c_str()) == 0;
            SDL_FreeSurface(surface);
            if (!saved) {
                std::fprintf(stderr, "mumbo_icon: cannot write %s: %s\n", folder.c_str(), SDL_GetError());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mumbo_icon: %s\n", e.what());
        return 1;
    }
    return 0;
}
