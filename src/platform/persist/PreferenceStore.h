#pragma once
// The preference store: integers, floats and strings by key, kept in memory and written to a small SQLite
// file in the data folder when flushed.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/persist/Files.h"
#include "platform/persist/PreferenceFile.h"

namespace platform {

class PreferenceWriter;

/// Every value is read into memory when the store opens; reads never touch the file. Writes change the
/// memory at once and are committed, in one transaction, by a writer thread: `StartFlush` hands them over
/// at once, `WriteBehind` (once a frame) a second after the first unsaved change, `Flush` and `Close`
/// wait for them to be on disk. The file is `prefs.sqlite3` with the one table
/// `prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)`, `type` being "int", "float" or "string".
class PreferenceStore {
  public:
    static constexpr const char* kFileName = "prefs.sqlite3";
    static constexpr const char* kDamagedSuffix = ".damaged";
    /// How long a change may wait in memory before `WriteBehind` hands it to the writer.
    static constexpr double kWriteBehindSeconds = 1.0;

    /// A store in memory only: nothing is read or written, `Flush` always succeeds.
    PreferenceStore();
    /// Opens (or creates, readable by its user only) `prefs.sqlite3` in `folderPath`, creating the folder
    /// if needed, and reads it. A file that is not a readable preference store (damaged, not a database,
    /// or another program's database) is kept aside under a name of its own (`prefs.sqlite3.damaged`,
    /// `.damaged-2`, ...), with one message on stderr, and the store starts empty. A row that cannot be
    /// used is skipped and left in the file; its key reads as the default. Throws `IoError` naming the
    /// file when it cannot be opened at all, is held locked by another process, or cannot be kept aside.
    explicit PreferenceStore(const std::string& folderPath);
    /// Writes handed to the writer are tried; writes not yet handed over are dropped: `Close` is the one
    /// that flushes on the way out.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// The value under `key`, or `def` when the key is absent or holds another type. A float that is
    /// not finite (a NaN or an infinity stored by hand or by a fault) reads as `def` too. Creates nothing.
    std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const;
    /// The float under `key`, or `def` (as GetInt).
    float GetFloat(std::string_view key, float def = 0.0f) const;
    /// The text under `key`, or `def` (as GetInt).
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    /// The value under `key` with its type, as stored, or nothing.
    std::optional<PreferenceValue> Get(std::string_view key) const;
    /// Whether a value of any type is stored under `key`.
    bool HasKey(std::string_view key) const;

    /// Buffered writes: visible to reads at once, on disk after the next successful flush.
    void SetInt(std::string_view key, std::int32_t value);
    /// Stores a float under `key`, buffered like SetInt.
    void SetFloat(std::string_view key, float value);
    /// Stores a text under `key`, buffered like SetInt.
    void SetString(std::string_view key, std::string_view value);
    /// Stores a value of any of the three types, buffered like SetInt.
    void Set(std::string_view key, PreferenceValue value);
    /// Removes `key` (buffered); reads give the default from now on.
    void DeleteKey(std::string_view key);
    /// Removes every key (buffered).
    void DeleteAll();

    /// Hands the buffered writes to the writer and returns at once: for changes that should reach the
    /// disk now (a finished level, a switch) without the frame waiting for it.
    void StartFlush();
    /// Once a frame: hands the writes over when the oldest unsaved change is `kWriteBehindSeconds` old,
    /// retries a failed commit as often, and reports a failure on stderr, once for a run of failures.
    /// `now` is any steady clock in seconds.
    void WriteBehind(double now);
    /// WriteBehind on the steady clock.
    void WriteBehind();
    /// Commits every buffered write and waits for it. On failure (disk full, file locked, read-only) it
    /// returns false, reports why on stderr (once for a run of failures) and keeps the writes to try
    /// again.
    bool Flush();
    /// The last flush, at quit: like `Flush`, but a failure is reported as final.
    bool Close();
    /// Whether any write is not yet on disk: buffered, handed over, or failed.
    bool HasPendingWrites() const;
    /// Why the last commit failed; empty after a successful one.
    std::string LastError() const;

    /// Every key with its current value (flushed or not): a number for "int" and "float", a string for
    /// "string". Strings are as stored: dump with `nlohmann::json::error_handler_t::replace` if they may
    /// not be valid UTF-8.
    nlohmann::json Snapshot() const;
    /// The file behind the store, or empty for a store in memory.
    const std::string& FilePath() const { return filePath_; }
    /// Changes of any store's values since the process began (a store made counts as one): what a reader
    /// worked out from a value holds as long as this stays the same.
    static std::uint64_t ChangesSoFar() { return changes_; }

    /// How long a commit waits for another connection's lock before it gives up (milliseconds).
    void SetBusyTimeout(int milliseconds);

  private:
    void Open();
    void KeepAside(const std::string& reason);
    void ReportSkipped(const std::vector<std::string>& skipped) const;
    std::uint64_t HandOver();
    /// Says on stderr that the writes did not reach the disk, once for a run of failures.
    void Report(const std::string& error, bool final);

    std::unique_ptr<PreferenceFile> file_;
    std::unique_ptr<PreferenceWriter> writer_;
    std::string filePath_;
    PreferenceValues values_;
    PendingWrites pending_;
    std::optional<double> unsavedSince_;  // steady seconds of the oldest change not yet handed over
    std::uint64_t failuresSeen_ = 0;      // the writer's failed commits reported or checked so far
    bool failing_ = false;
    static inline std::uint64_t changes_ = 0;
};

/// The game's one preference store, class-wide. Until `Open` is called (and after `Close`) it is a store in
/// memory, so code that uses preferences can be tested without any file.
class Prefs {
  public:
    /// Opens the store in `folderPath` (normally `DataFolder::Path()`); closes (and flushes) one that was
    /// open. Throws `IoError` like the `PreferenceStore` constructor.
    static void Open(const std::string& folderPath);
    /// Flushes (`PreferenceStore::Close`) and lets the store go; afterwards `Prefs` is an empty store in
    /// memory again. Also the way for tests to start from nothing. Returns whether the flush succeeded.
    static bool Close();
    /// The store itself: the file's, once opened, else the one in memory.
    static PreferenceStore& Store();

    /// The int under `key`, or `def` (PreferenceStore::GetInt).
    static std::int32_t GetInt(std::string_view key, std::int32_t def = 0) {
        return Store().GetInt(key, def);
    }
    /// The float under `key`, or `def`.
    static float GetFloat(std::string_view key, float def = 0.0f) { return Store().GetFloat(key, def); }
    /// The text under `key`, or `def`.
    static std::string GetString(std::string_view key, std::string_view def = {}) {
        return Store().GetString(key, def);
    }
    /// Whether anything is stored under `key`.
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    /// Stores an int (buffered, see PreferenceStore).
    static void SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }
    /// Stores a float (buffered).
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    /// Stores a text (buffered).
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    /// Removes a key (buffered).
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    /// Removes every key (buffered).
    static void DeleteAll() { Store().DeleteAll(); }
    /// Commits the buffered writes and waits; false (said on stderr) when they could not be.
    static bool Flush() { return Store().Flush(); }
    /// Hands the buffered writes to the writer and returns at once.
    static void StartFlush() { Store().StartFlush(); }
    /// Once a frame: hands writes a second old to the writer.
    static void WriteBehind() { Store().WriteBehind(); }
    /// Every key with its value, as the state dump shows them.
    static nlohmann::json Snapshot();
};

}  // namespace platform
