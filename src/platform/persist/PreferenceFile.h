#pragma once
// The SQLite side of the preference store: opening `prefs.sqlite3`, reading its one table, and committing
// a batch of writes in one transaction. The store keeps the values in memory and decides when to commit.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace platform {

/// One key's value. The alternative held is the key's type: the last write decides it.
using PreferenceValue = std::variant<std::int32_t, float, std::string>;
using PreferenceValues = std::map<std::string, PreferenceValue, std::less<>>;

/// Writes not yet on disk: key -> value, or nothing for a deletion; `deleteAll` empties the table first.
struct PendingWrites {
    bool deleteAll = false;
    std::map<std::string, std::optional<PreferenceValue>, std::less<>> values;

    /// Whether there is nothing to commit.
    bool empty() const { return !deleteAll && values.empty(); }
    /// Lays newer writes over these ones; a newer "delete everything" drops them.
    void Add(PendingWrites newer);
};

/// What reading the table gave: the values, and the rows that could not be used (left in the file).
struct PreferenceRows {
    PreferenceValues values;
    std::vector<std::string> skipped;  // why each unusable row was skipped
};

class PreferenceFile {
  public:
    /// The file is not a preference store of ours: damaged, not a database, or another program's.
    struct NotOurs {
        std::string reason;
    };

    /// Opens (or creates, readable by its user only) the database at `path`. Throws `IoError`.
    explicit PreferenceFile(std::string path);
    ~PreferenceFile();
    PreferenceFile(const PreferenceFile&) = delete;
    PreferenceFile& operator=(const PreferenceFile&) = delete;

    /// Checks the file and reads every usable row; creates the table in a new, empty database.
    /// Throws `NotOurs`, or `IoError` when the file cannot be reached now (locked, no permission).
    PreferenceRows Read();
    /// Commits `writes` in one transaction. On failure nothing changes and `error` says why.
    bool Commit(const PendingWrites& writes, std::string& error);
    void SetBusyTimeout(int milliseconds);
    const std::string& path() const { return path_; }

  private:
    void CheckIntact();
    /// The kind of the schema object named "prefs" ("table", "view", ...), or empty when there is none.
    std::string PrefsKind();
    bool HoldsOtherObjects();
    void CreateTable();
    void CheckColumns();
    PreferenceRows ReadRows();
    [[noreturn]] void Fail(int code, const std::string& what);

    using Deleter = void (*)(sqlite3*);
    std::unique_ptr<sqlite3, Deleter> db_;
    std::string path_;
};

}  // namespace platform
