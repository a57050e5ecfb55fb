/*
 * Decides where the per-user data lives, creates that folder and holds a lock on it so that one
 * running game uses it at a time. Path chooses and creates the folder once and remembers it; Claim
 * builds on Path and keeps the lock file open until Release. Set has to come before Path or Claim
 * to affect what they use.
 */
#include "platform/persist/DataFolder.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace platform {

namespace {

constexpr const char* kLockName = "mumbo.lock";

struct FolderState {
    std::optional<std::string> chosen;   // from Set
    std::optional<std::string> created;  // the folder Path() made sure of
    int lock = -1;                       // the claimed folder's lock file, held open
};

FolderState& State() {
    static FolderState state;
    return state;
}

// An empty environment variable counts as unset and falls through to SDL, but an empty path given
// to Set is returned as it is and refused by Path.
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
    // For example "/a/b/../c/" becomes "/a/c/" and then "/a/c". If no absolute path can be formed,
    // the given one is kept.
    std::error_code ec;
    std::string result = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec) result = path;
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

}  // namespace

void DataFolder::Set(const std::string& path) {
    State().chosen = path;
    // Makes the next Path choose again. A lock already held stays on the old folder until Claim or
    // Release.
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

void DataFolder::Claim() {
    // flock ties a lock to one opening of the file, so a second Claim would collide with this
    // process's own lock.
    Release();
    const std::string folder = Path();
    const std::string path = folder + "/" + kLockName;
    // O_CLOEXEC keeps a program started from here from inheriting the descriptor, and the lock
    // with it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw IoError("cannot claim the data folder " + folder + ": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may change errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw FolderInUse("the game is already running with the data folder " + folder);
        throw IoError("cannot claim the data folder " + folder + ": " + std::strerror(error));
    }
    State().lock = fd;
    // Only done under the lock: before that, the temporaries could belong to another instance in
    // the middle of writing.
    Files::RemoveLeftoverTemporaries(folder);
}

void DataFolder::Release() {
    if (State().lock >= 0) ::close(State().lock);
    State().lock = -1;
}

void DataFolder::Reset() {
    // Must come first, as clearing the state would lose the descriptor and leave the lock held.
    Release();
    State() = {};
}

}  // namespace platform
