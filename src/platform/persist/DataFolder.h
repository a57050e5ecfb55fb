#pragma once
// The folder where the game keeps what outlives a launch: the preference store and the save file.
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
    /// `Set`, else the environment variable MUMBO_DATA_DIR, else SDL's per-user preference path.
    /// Throws `IoError`, naming the path, when the folder cannot be created.
    static std::string Path();
    /// Claims the data folder for this process until `Release` or the end of the process, and removes what
    /// a crash in the middle of a save left behind there. Two games on one folder would fight over the
    /// preference store and the save file: throws `FolderInUse` when another process holds the folder,
    /// `IoError` when it cannot be claimed at all.
    static void Claim();
    static void Release();
    /// Forgets the chosen and created folder, so that the next `Path()` chooses again. For tests.
    static void Reset();
};

}  // namespace platform
