#include "platform/persist/DataFolder.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace platform {

namespace {

struct FolderState {
    std::optional<std::string> chosen;   // from Set
    std::optional<std::string> created;  // the folder Path() made sure of
};

FolderState& State() {
    static FolderState state;
    return state;
}

std::string Choose() {
    if (State().chosen) return *State().chosen;
    if (const char* env = std::getenv("MUMBO_DATA_DIR"); env != nullptr && *env != '\0') return env;
    // SDL only needs to be loaded for this, not initialised. It creates the folder itself.
    char* pref = SDL_GetPrefPath("studio", "Mumbo");
    if (pref == nullptr)
        throw IoError(std::string("cannot find the per-user data folder: ") + SDL_GetError());
    std::string path = pref;
    SDL_free(pref);
    return path;
}

// Absolute and without a trailing slash; the root stays "/".
std::string Normalise(const std::string& path) {
    std::error_code ec;
    std::string result = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec) result = path;
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

}  // namespace

void DataFolder::Set(const std::string& path) {
    State().chosen = path;
    State().created.reset();
}

std::string DataFolder::Path() {
    if (State().created) return *State().created;
    const std::string chosen = Choose();
    if (chosen.empty()) throw IoError("the data folder path is empty");
    const std::string path = Normalise(chosen);
    if (const IoStatus made = Files::CreateFolders(path); !made) throw IoError("data folder: " + made.error);
    State().created = path;
    return path;
}

void DataFolder::Reset() {
    State() = {};
}

}  // namespace platform
