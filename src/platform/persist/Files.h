#pragma once
// Files in the data folder: reading them whole, and replacing them atomically so that a crash or a full
// disk leaves either the old file or the new one, never a torn one.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Thrown where the engine cannot go on without a file or folder (the data folder, the preference store).
/// The message names the path and the reason.
class IoError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The outcome of a file operation that produces nothing: `ok`, or the reason it failed (naming the path).
struct IoStatus {
    bool ok = true;
    std::string error;

    /// Whether it went well.
    explicit operator bool() const { return ok; }
    /// Success.
    static IoStatus Ok() { return {}; }
    /// A failure, with the reason (naming the path).
    static IoStatus Fail(std::string message) { return {false, std::move(message)}; }
};

/// The outcome of reading a file whole: its bytes, or the reason it could not be read (naming the path).
struct ReadResult {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    std::string error;
    int errorNumber = 0;  // the errno of the failure; EFBIG for a file beyond the size asked for

    /// Whether the bytes were read.
    explicit operator bool() const { return ok; }
};

/// The outcome of keeping a file aside: the name it has now, or why it could not be moved.
struct KeptAside {
    bool ok = false;
    std::string path;
    std::string error;

    /// Whether the file was moved aside.
    explicit operator bool() const { return ok; }
};

/// A file opened for reading, never created. Open it with `Files::OpenExisting`.
class InputFile {
  public:
    /// Not open; for moving an opened one into.
    InputFile() = default;
    /// Takes the file over; `other` is left closed.
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    /// Whether it was opened and not closed since.
    bool IsOpen() const { return fd_ >= 0; }
    /// Why opening or the last read failed; empty when nothing failed.
    const std::string& Error() const { return error_; }
    /// Reads from the current position to the end. Fails (without reading past it) on a file larger
    /// than `maxBytes`, so a stray huge file cannot exhaust memory.
    ReadResult ReadToEnd(std::size_t maxBytes = kDefaultMaxBytes);
    /// Reads what comes next, at most `into.size()` bytes: how many were read, 0 at the end, -1 on an
    /// error (the reason in `Error()`). For reading a file of any size a piece at a time.
    long ReadSome(std::span<std::uint8_t> into);
    /// Goes back to the start of the file; false (the reason in `Error()`) when it cannot.
    bool Rewind();
    /// Closes the file; reading it afterwards fails.
    void Close();

    static constexpr std::size_t kDefaultMaxBytes = 64u << 20;

  private:
    friend class Files;
    int fd_ = -1;
    std::string path_;
    std::string error_;
};

/// A file being written in place of an old one. Bytes go to a temporary file in the same folder; `Close`
/// syncs it, renames it over the old file and syncs the folder. If anything fails, or the object is
/// destroyed without `Close`, the old file stays as it was and the temporary file is removed.
///
/// What stands at the path decides how it is written: a regular file (or nothing) is replaced as above;
/// through a link to a regular file, the file linked to is replaced and the link stays; a character
/// device or a pipe (`/dev/null`, a terminal, a FIFO a reader holds open) is written in place, as a
/// stream, and never replaced. Anything else (a folder, a socket, a link to nothing) is refused at
/// creation, naming the path.
class OutputFile {
  public:
    /// Not open; for moving a created one into.
    OutputFile() = default;
    /// Takes the write over; `other` is left with nothing to commit.
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    /// Without a successful `Close` the old file is kept: a half-written save never replaces it.
    ~OutputFile();

    /// True while the file can still be written: created, and no write has failed.
    bool IsOpen() const { return fd_ >= 0 && error_.empty(); }
    /// Why creating, writing or closing failed; empty when nothing failed.
    const std::string& Error() const { return error_; }
    /// Appends bytes. False once anything has failed; later writes are ignored and `Close` reports it.
    bool Write(std::span<const std::uint8_t> bytes);
    /// Appends the bytes of `text`, as Write above.
    bool Write(std::string_view text);
    /// Commits: true only when the new content has replaced the old file and is synced to disk.
    /// On false the reason is in `Error()`; unless the failure came after the rename (the folder sync),
    /// the old file is untouched.
    bool Close();
    /// Gives up: removes the temporary file and keeps the old one.
    void Discard();
    /// Puts what was written so far in place of the old file (synced, like `Close`) and goes on: later
    /// writes grow the file in place, and `Close` syncs them. For a file that should be there, as far
    /// as it goes, if the process is killed before it ends. A device or a pipe has nothing to publish.
    bool Publish();
    /// True when the path is a device or a pipe, written in place.
    bool InPlace() const { return inPlace_; }
    /// Leaves the folder unsynced once the file is in its place (`Close` and `Publish` sync it otherwise):
    /// the content is still on disk before the rename, so a crash soon after keeps the old file or the
    /// new one, whole, but may keep the old. For a file the game can lose a turn of, such as the last
    /// session's recording, and whose folder sync would cost the quit a wait for the disk.
    void LeaveFolderUnsynced() { syncFolder_ = false; }

  private:
    friend class Files;
    bool Sync();
    bool Rename();

    int fd_ = -1;
    bool inPlace_ = false;
    bool syncFolder_ = true;
    std::string path_;
    std::string tempPath_;
    std::string error_;
};

/// The steps of an atomic replacement, and the opening of a file to read, for `Files::SetFaultHook`.
enum class FileStep { CreateTemp, Write, SyncFile, CloseFile, Rename, SyncFolder, OpenToRead };

class Files {
  public:
    /// True when `path` names an existing regular file (or a link to one).
    static bool Exists(const std::string& path);
    /// Reads a whole regular file, at most `maxBytes` long.
    static ReadResult ReadAll(const std::string& path, std::size_t maxBytes = InputFile::kDefaultMaxBytes);
    /// Opens an existing file for reading; never creates one. Check `IsOpen()`, the reason is in `Error()`.
    static InputFile OpenExisting(const std::string& path);
    /// Starts replacing (or creating) `path`; nothing changes on disk at `path` until `Close`.
    /// Check `IsOpen()`: it fails at once when the folder does not exist or cannot be written, or what
    /// stands at `path` is no file to replace (see OutputFile).
    static OutputFile CreateReplacing(const std::string& path);
    /// Create, write, close in one call.
    static IoStatus ReplaceAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
    /// The same for text.
    static IoStatus ReplaceAtomically(const std::string& path, std::string_view text);
    /// Keeps a damaged file out of the way without losing it: renames `path` to `path + suffix`, or to
    /// `path + suffix + "-2"`, "-3", ..., the first of these names not taken, so that a copy kept aside
    /// earlier (which may be the real progress) is never replaced.
    static KeptAside KeepAside(const std::string& path, std::string_view suffix);
    /// Removes the temporary files (`NAME.tmp-XXXXXX`) that replacements cut short by a crash left in
    /// `folder`. Only safe while no replacement in that folder is under way.
    static void RemoveLeftoverTemporaries(const std::string& folder);
    /// Creates a folder and any missing parents with mode 0700 (readable by its user only). Folders that
    /// exist already keep their mode. Fails when the path or one of its parents is not a folder.
    static IoStatus CreateFolders(const std::string& path);

    /// For tests: the hook is asked before every step of an atomic replacement (and before a file is
    /// opened to be read) and makes that step fail (as an I/O error) by returning true. Pass an empty
    /// function to remove it.
    static void SetFaultHook(std::function<bool(FileStep step, const std::string& path)> hook);
};

}  // namespace platform
