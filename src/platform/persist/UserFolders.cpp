#include "platform/persist/UserFolders.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/persist/Files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderName = "mumbo";
// Not worth moving: the lock belongs to the folder it is in, the render cache is made again.
constexpr const char* kLeftBehind[] = {"mumbo.lock", "made"};

#if defined(_WIN32) || defined(__APPLE__) || defined(__EMSCRIPTEN__) || defined(__ANDROID__)
constexpr bool kFreeDesktop = false;
#else
constexpr bool kFreeDesktop = true;
#endif

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// A base directory as the XDG rules read it: the variable when it holds an absolute path, else the
// default under the home folder.
std::string Base(const char* variable, const char* underHome) {
    if (auto value = Variable(variable); value && fs::path(*value).is_absolute()) return *value;
    const auto home = Variable("HOME");
    if (!home)
        throw IoError(std::string("cannot find the per-user folders: neither ") + variable +
                      " nor HOME is set");
    return *home + "/" + underHome;
}

// The system's own per-user folder, where the XDG rules do not hold. SDL makes it.
std::string SystemFolder() {
    char* pref = SDL_GetPrefPath("studio", "Mumbo");
    if (pref == nullptr)
        throw IoError(std::string("cannot find the per-user data folder: ") + SDL_GetError());
    std::string path = pref;
    SDL_free(pref);
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}

bool LeftBehind(const std::string& name) {
    for (const char* skip : kLeftBehind)
        if (name == skip) return true;
    return false;
}

// A rename where both folders share a disk, else a copy that is removed only once it is whole.
bool Move(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    fs::copy(from, to, fs::copy_options::recursive, ec);
    if (ec) {
        fs::remove_all(to, ec);
        return false;
    }
    fs::remove_all(from, ec);
    return true;
}

void RemoveIfEmpty(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_empty(folder, ec) && !ec) fs::remove(folder, ec);
}

}  // namespace

UserFolders FindUserFolders() {
    if (!kFreeDesktop) {
        const std::string folder = SystemFolder();
        return {folder, folder, folder, std::nullopt};
    }
    const std::string data = Base("XDG_DATA_HOME", ".local/share");
    return {data + "/" + kFolderName, Base("XDG_CACHE_HOME", ".cache") + "/" + kFolderName,
            Base("XDG_CONFIG_HOME", ".config") + "/" + kFolderName, data + "/studio/Mumbo"};
}

std::vector<std::string> MoveOldData(const std::string& old, const std::string& data) {
    std::vector<std::string> kept;
    std::error_code ec;
    if (!fs::is_directory(old, ec)) return kept;
    if (const IoStatus made = Files::CreateFolders(data); !made) return {old};
    for (const auto& entry : fs::directory_iterator(old, ec)) {
        const std::string name = entry.path().filename().string();
        if (LeftBehind(name)) continue;
        const fs::path target = fs::path(data) / name;
        if (fs::exists(fs::symlink_status(target, ec)) || !Move(entry.path(), target)) kept.push_back(name);
    }
    if (!kept.empty()) return kept;
    for (const char* skip : kLeftBehind) fs::remove_all(fs::path(old) / skip, ec);
    RemoveIfEmpty(old);
    RemoveIfEmpty(fs::path(old).parent_path());
    return kept;
}

}  // namespace platform
