#pragma once
// Where a desktop keeps a user's files when the player names no folder: progress under the data home, what
// can be made again under the cache home, the desktop's own settings under the config home (on Linux and
// the other free desktops the XDG base directories; elsewhere the system's per-user folder for all three).
// Earlier versions kept progress in "studio/Mumbo" under the data home; it is moved over once.
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct UserFolders {
    std::string data, cache, config;
    /// The folder earlier versions kept progress in, when this system had one.
    std::optional<std::string> old;
};

/// The folders from the environment (XDG_DATA_HOME, XDG_CACHE_HOME, XDG_CONFIG_HOME, else HOME). Nothing is
/// created. Throws IoError when no home can be found.
UserFolders FindUserFolders();

/// Moves what `old` holds into `data` (created if need be): every file and folder whose name `data` does not
/// have yet, the lock file and the render cache aside (the cache is dropped: it is made again). Then `old`
/// is removed if that left it empty, and its parent too if that was the last of it. A name `data` already
/// has stays in `old`, so nothing is ever lost. Returns the names it could not move (empty: all moved).
std::vector<std::string> MoveOldData(const std::string& old, const std::string& data);

}  // namespace platform
