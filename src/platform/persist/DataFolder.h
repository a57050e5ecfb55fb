#pragma once
// The folders where the game keeps what outlives a launch: the data folder (preference store, save file,
// last run), the cache folder (what the render cache made) and the settings folder (the window's place).
// A folder the player names holds all three; otherwise they are the user's folders (UserFolders.h).
#include <string>

#include "platform/persist/Files.h"

namespace platform {

/// Another process (another copy of the game) holds the data folder.
class FolderInUse : public IoError {
  public:
    using IoError::IoError;
};

class DataFolder {
  public:
    /// Chooses the folder explicitly (the runner's `--data-dir`); wins over everything else. Takes effect
    /// at the next `Path()`.
    static void Set(const std::string& path);
    /// The data folder, created on first use (with any missing parents, mode 0700), as an absolute path
    /// without a trailing slash, so that `Path() + "/playerInfo.dat"` names a file in it. Chosen by
    /// `Set`, else the environment variable MUMBO_DATA_DIR, else the user's data folder.
    /// Throws `IoError`, naming the path, when the folder cannot be created.
    static std::string Path();
    /// Where the render cache keeps what it made: "made" in a named data folder, else the user's cache
    /// folder. Not created here (the cache makes it when it first writes).
    static std::string CachePath();
    /// Where the desktop's own settings go: a named data folder, else the user's config folder. Created on
    /// first use (mode 0700); throws `IoError` when it cannot be.
    static std::string ConfigPath();
    /// Claims the data folder for this process until `Release` or the end of the process, moves in what an
    /// earlier version kept in its own folder (once; not for a named folder), and removes what a crash in
    /// the middle of a save left behind there. Two games on one folder would fight over the
    /// preference store and the save file: throws `FolderInUse` when another process holds the folder,
    /// `IoError` when it cannot be claimed at all.
    static void Claim();
    /// Gives the folder up (its lock file's lock), once the save files handed to the writer are written;
    /// another game may claim it.
    static void Release();
    /// Forgets the chosen and created folder, so that the next `Path()` chooses again. For tests.
    static void Reset();
};

}  // namespace platform
