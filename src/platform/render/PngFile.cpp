#include "platform/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/base/SharedLibrary.h"

namespace platform {
namespace {

// Only screenshots and previews write pictures: a run without them never loads the image library and
// the decoders it brings along.
struct ImageLibrary {
    SharedLibrary lib{"libSDL2_image-2.0.so.0"};
    MUMBO_LIBRARY_FUNCTION(IMG_SavePNG);
};

}  // namespace

bool WritePng(SDL_Surface* surface, const std::string& path) {
    try {
        static ImageLibrary image;
        return image.IMG_SavePNG(surface, path.c_str()) == 0;
    } catch (const SharedLibraryError& e) {
        SDL_SetError("%s", e.what());
        return false;
    }
}

}  // namespace platform
