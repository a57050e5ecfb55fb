#include "platform/data/AssetFolder.h"

#include <cstdlib>

namespace platform {
namespace {

std::string& Chosen() {
    static std::string chosen;
    return chosen;
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string AssetFolder::Path() {
    if (!Chosen().empty()) return Chosen();
    if (const char* env = std::getenv("MUMBO_ASSET_DIR"); env && *env) return WithoutTrailingSlash(env);
    return WithoutTrailingSlash(MUMBO_ASSET_DIR);
}

void AssetFolder::Set(const std::string& path) {
    Chosen() = WithoutTrailingSlash(path);
}

}  // namespace platform
