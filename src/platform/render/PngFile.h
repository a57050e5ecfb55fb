#pragma once
// Pictures written as PNG files, through the image library opened on the first one written.
#include <string>

struct SDL_Surface;

namespace platform {

/// Writes `surface` to `path`. False with the reason in SDL_GetError() when the library cannot be loaded
/// or the file cannot be written.
bool WritePng(SDL_Surface* surface, const std::string& path);

}  // namespace platform
