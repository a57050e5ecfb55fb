#include "platform/persist/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/persist/SaveFile.h"
#include "platform/persist/UserFolders.h"

namespace platform {

namespace {

constexpr const char* kLockName = "mumbo.lock";

struct FolderState {
    std::optional<std::string> chosen;   // from Set
    std::optional<std::string> created;  // the folder Path() made sure of
    std::optional<std::string> cache, config;
    int lock = -1;  // the claimed folder's lock file, held open
};

FolderState& State() {
    static FolderState state;
    return state;
}

// The folder the player named (--data-dir, else MUMBO_DATA_DIR): it holds everything, the cache too.
std::optional<std::string> Named() {
    if (State().chosen) return State().chosen;
    if (const char* env = std::getenv("MUMBO_DATA_DIR"); env != nullptr && *env != '\0') return env;
    return std::nullopt;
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

// Progress an earlier version kept in its folder comes over once, unless a game of that version still
// runs with it (it holds the old folder's lock).
void MoveOldFolder(const std::string& folder) {
    if (Named()) return;
    const auto old = FindUserFolders().old;
    if (!old || !std::filesystem::is_directory(*old)) return;
    const int fd = ::open((*old + "/" + kLockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    MoveOldData(*old, folder);
    if (fd >= 0) ::close(fd);
}

// The lock is opened without following a link (a dangling one would make us create the file it names,
// wherever that is) and without waiting on a pipe, and must be a regular file of its own.
int OpenLock(const std::string& folder, const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    const std::string cannot = "cannot claim the data folder " + folder + ": ";
    if (fd < 0 && errno == ELOOP) throw IoError(cannot + path + " is a link, not a regular file");
    if (fd < 0 && errno == EISDIR) throw IoError(cannot + path + " is not a regular file");
    if (fd < 0) throw IoError(cannot + path + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw IoError(cannot + path + " is not a regular file");
    }
    return fd;
}

}  // namespace

void DataFolder::Set(const std::string& path) {
    State().chosen = path;
    State().created.reset();
    State().cache.reset();
    State().config.reset();
}

std::string DataFolder::Path() {
    if (State().created) return *State().created;
    const auto named = Named();
    const std::string chosen = named ? *named : FindUserFolders().data;
    if (chosen.empty()) throw IoError("the data folder path is empty");
    const std::string path = Normalise(chosen);
    if (const IoStatus made = Files::CreateFolders(path); !made) throw IoError("data folder: " + made.error);
    State().created = path;
    return path;
}

std::string DataFolder::CachePath() {
    if (!State().cache) State().cache = Named() ? Path() + "/made" : Normalise(FindUserFolders().cache);
    return *State().cache;
}

std::string DataFolder::ConfigPath() {
    if (!State().config) State().config = Named() ? Path() : Normalise(FindUserFolders().config);
    if (const IoStatus made = Files::CreateFolders(*State().config); !made)
        throw IoError("settings folder: " + made.error);
    return *State().config;
}

void DataFolder::Claim() {
    Release();
    const std::string folder = Path();
    const std::string path = folder + "/" + kLockName;
    const int fd = OpenLock(folder, path);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw FolderInUse("the game is already running with the data folder " + folder);
        throw IoError("cannot claim the data folder " + folder + ": " + std::strerror(error));
    }
    State().lock = fd;
    MoveOldFolder(folder);
    Files::RemoveLeftoverTemporaries(folder);
}

void DataFolder::Release() {
    SaveFile::Settle();  // nothing of ours is written into a folder we no longer hold
    if (State().lock >= 0) ::close(State().lock);
    State().lock = -1;
}

void DataFolder::Reset() {
    // Must come first, as clearing the state would lose the descriptor and leave the lock held.
    Release();
    State() = {};
}

}  // namespace platform
