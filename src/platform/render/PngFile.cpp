#include "platform/render/PngFile.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
namespace platform {

// Screenshots and previews are tools of the desktop: the page has no image library to write them with.
bool WritePng(SDL_Surface*, const std::string&) {
    SDL_SetError("writing PNG pictures is not available in the browser");
    return false;
}

}  // namespace platform
#else
#include <SDL_image.h>

#include <cstdint>
#include <vector>

#include "platform/base/SharedLibrary.h"
#include "platform/persist/Files.h"

namespace platform {
namespace {

// Only screenshots and previews write pictures: a run without them never loads the image library and
// the decoders it brings along.
struct ImageLibrary {
    SharedLibrary lib{"libSDL2_image-2.0.so.0"};
    MUMBO_LIBRARY_FUNCTION(IMG_SavePNG_RW);
};

// The picture is encoded into memory and then written as every other output is, so that a device or a
// pipe is written in place, a link followed and a folder refused, never replaced.
struct Bytes {
    static Sint64 Size(SDL_RWops* rw) { return static_cast<Sint64>(Of(rw).size()); }
    static Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
        return whence == RW_SEEK_CUR && offset == 0 ? Size(rw) : -1;
    }
    static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
    static size_t Write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        Of(rw).insert(Of(rw).end(), bytes, bytes + size * count);
        return count;
    }
    static int Close(SDL_RWops*) { return 0; }
    static std::vector<std::uint8_t>& Of(SDL_RWops* rw) {
        return *static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
    }
};

}  // namespace

bool WritePng(SDL_Surface* surface, const std::string& path) {
    std::vector<std::uint8_t> png;
    SDL_RWops out{};
    out.size = Bytes::Size;
    out.seek = Bytes::Seek;
    out.read = Bytes::Read;
    out.write = Bytes::Write;
    out.close = Bytes::Close;
    out.type = SDL_RWOPS_UNKNOWN;
    out.hidden.unknown.data1 = &png;
    try {
        static ImageLibrary image;
        if (image.IMG_SavePNG_RW(surface, &out, 0) != 0) return false;
    } catch (const SharedLibraryError& e) {
        SDL_SetError("%s", e.what());
        return false;
    }
    if (const IoStatus written = Files::ReplaceAtomically(path, png); !written) {
        SDL_SetError("%s", written.error.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
#endif
