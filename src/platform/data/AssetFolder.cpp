#include "platform/data/AssetFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/base/AssetError.h"
#include "platform/base/Printable.h"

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

// An installed game keeps its assets in PREFIX/share/mumbo and itself one folder below PREFIX (bin/ or
// games/), wherever PREFIX is; an executable in a build folder finds the source tree's assets through the
// link `assets` the build puts beside it. The kernel names the running executable; asking SDL would load
// it and its libraries for this alone. Nothing found: where an installed game would have them.
std::string BesideExecutable() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    const std::filesystem::path installed = self.parent_path().parent_path() / "share" / "mumbo";
    const std::filesystem::path built = self.parent_path() / "assets";
    for (const std::filesystem::path& assets : {installed, built})
        if (std::filesystem::is_directory(assets / "scenes", ec)) return assets.string();
    return installed.string();
}

}  // namespace

std::string AssetFolder::Path() {
    if (!Chosen().empty()) return Chosen();
    if (const char* env = std::getenv("MUMBO_ASSET_DIR"); env && *env) return WithoutTrailingSlash(env);
    static const std::string beside = BesideExecutable();
    return beside;
}

void AssetFolder::CheckName(std::string_view kind, std::string_view name, bool inSubfolders) {
    bool bad = name.empty();
    for (std::size_t start = 0; !bad && start <= name.size();) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        bad = part.empty() || part[0] == '.' || (end < name.size() && !inSubfolders);
        for (const char c : part) bad = bad || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        start = end + 1;
    }
    if (bad) throw AssetError(Quoted(name) + " is not a " + std::string(kind) + " name");
}

void AssetFolder::Set(const std::string& path) {
    Chosen() = WithoutTrailingSlash(path);
}

}  // namespace platform
