#include "platform/data/AssetFolder.h"

#include <cstdlib>
#include <filesystem>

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

// An installed game keeps its assets in PREFIX/share/mumbo and itself in PREFIX/bin, wherever PREFIX is.
// The kernel names the running executable; asking SDL would load it and its libraries for this alone.
std::string BesideExecutable() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    const std::filesystem::path assets = self.parent_path().parent_path() / "share" / "mumbo";
    return std::filesystem::is_directory(assets / "scenes", ec) ? assets.string() : "";
}

}  // namespace

std::string AssetFolder::Path() {
    if (!Chosen().empty()) return Chosen();
    if (const char* env = std::getenv("MUMBO_ASSET_DIR"); env && *env) return WithoutTrailingSlash(env);
    static const std::string installed = BesideExecutable();
    if (!installed.empty()) return installed;
    return WithoutTrailingSlash(MUMBO_ASSET_DIR);
}

void AssetFolder::Set(const std::string& path) {
    Chosen() = WithoutTrailingSlash(path);
}

}  // namespace platform
