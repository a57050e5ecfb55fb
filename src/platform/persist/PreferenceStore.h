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

#include <nlohmann/json.hpp>

#include "platform/persist/Files.h"

struct sqlite3;

namespace platform {

/// One key's value. The alternative held is the key's type: the last write decides it.
using PreferenceValue = std::variant<std::int32_t, float, std::string>;

/// Every value is read into memory when the store opens; reads never touch the file. Writes change the
/// memory at once and are buffered until `Flush`, which commits them all in one transaction.
/// The file is `prefs.sqlite3` with the one table `prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)`,
/// `type` being "int", "float" or "string".
class PreferenceStore {
  public:
    static constexpr const char* kFileName = "prefs.sqlite3";
    static constexpr const char* kDamagedSuffix = ".damaged";

    /// A store in memory only: nothing is read or written, `Flush` always succeeds.
    PreferenceStore();
    /// Opens (or creates) `prefs.sqlite3` in `folderPath`, creating the folder if needed, and reads it.
    /// A file that is not a readable preference store (damaged, or another program's database) is kept
    /// aside as `prefs.sqlite3.damaged`, with one message on stderr, and the store starts empty.
    /// Throws `IoError` naming the file when it cannot be opened or created at all (including when
    /// another process holds it locked).
    explicit PreferenceStore(const std::string& folderPath);
    /// Writes not yet flushed are dropped: `Prefs::Close` is the one that flushes on the way out.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// The value under `key`, or `def` when the key is absent or holds another type. Creates nothing.
    std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    /// The value under `key` with its type, or nothing.
    std::optional<PreferenceValue> Get(std::string_view key) const;
    bool HasKey(std::string_view key) const;

    /// Buffered writes: visible to reads at once, on disk after the next successful `Flush`.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void Set(std::string_view key, PreferenceValue value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Commits the buffered writes in one transaction. On failure (disk full, file locked, read-only) it
    /// returns false, reports why on stderr and keeps the writes to try again at the next `Flush`.
    bool Flush();
    bool HasPendingWrites() const { return deleteAllPending_ || !pending_.empty(); }
    /// Why the last `Flush` failed; empty after a successful one.
    const std::string& LastError() const { return lastError_; }

    /// Every key with its current value (flushed or not): a number for "int" and "float", a string for
    /// "string". Strings are as stored: dump with `nlohmann::json::error_handler_t::replace` if they may
    /// not be valid UTF-8.
    nlohmann::json Snapshot() const;
    /// The file behind the store, or empty for a store in memory.
    const std::string& FilePath() const { return filePath_; }

    /// How long `Flush` waits for another connection's lock before it gives up (milliseconds).
    void SetBusyTimeout(int milliseconds);

  private:
    struct Unreadable {
        std::string reason;
    };
    void OpenDatabase();
    void Load();  // throws Unreadable for a damaged or foreign file
    void KeepAside(const std::string& reason);
    void CloseDatabase();
    bool Commit();

    using Deleter = void (*)(sqlite3*);
    std::unique_ptr<sqlite3, Deleter> db_;
    std::string filePath_;
    std::map<std::string, PreferenceValue, std::less<>> values_;
    // Key -> value to write, or nothing for a deletion.
    std::map<std::string, std::optional<PreferenceValue>, std::less<>> pending_;
    bool deleteAllPending_ = false;
    std::string lastError_;
};

/// The game's one preference store, class-wide. Until `Open` is called (and after `Close`) it is a store in
/// memory, so code that uses preferences can be tested without any file.
class Prefs {
  public:
    /// Opens the store in `folderPath` (normally `DataFolder::Path()`); closes (and flushes) one that was
    /// open. Throws `IoError` like the `PreferenceStore` constructor.
    static void Open(const std::string& folderPath);
    /// Flushes and lets the store go; afterwards `Prefs` is an empty store in memory again. Also the way
    /// for tests to start from nothing. Returns whether the flush succeeded.
    static bool Close();
    static PreferenceStore& Store();

    static std::int32_t GetInt(std::string_view key, std::int32_t def = 0) {
        return Store().GetInt(key, def);
    }
    static float GetFloat(std::string_view key, float def = 0.0f) { return Store().GetFloat(key, def); }
    static std::string GetString(std::string_view key, std::string_view def = {}) {
        return Store().GetString(key, def);
    }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool Flush() { return Store().Flush(); }
    static nlohmann::json Snapshot() { return Store().Snapshot(); }
};

}  // namespace platform
