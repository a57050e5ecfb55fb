#include "platform/persist/PreferenceFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <limits>

#include "platform/persist/Files.h"
#include "platform/persist/WriteBack.h"

namespace platform {

namespace {

constexpr std::string_view kTable = "prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)";
constexpr int kDefaultBusyTimeoutMs = 1000;

// The columns of a preference table, as PRAGMA table_info reports them: name, declared type, not null,
// primary-key position.
struct Column {
    std::string_view name;
    std::string_view type;
    int notNull;
    int primaryKey;
};
constexpr Column kColumns[] = {
    {"key", "TEXT", 0, 1},
    {"type", "TEXT", 1, 0},
    {"value", "", 0, 0},
};

const char* TypeName(const PreferenceValue& value) {
    constexpr const char* names[] = {"int", "float", "string"};
    return names[value.index()];
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A prepared statement that finalises itself.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Prepared() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    int PrepareCode() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }
    /// One step: SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(stmt_); }
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    void BindText(int index, std::string_view text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    std::string_view Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string_view();
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

// The error codes that mean "this file is not a (healthy) SQLite database", as opposed to "it cannot be
// reached now" (locked, no permission, disk trouble), after which the file must be left alone.
bool MeansDamaged(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// SQLite would create a new file with the umask's mode (usually 0644); the store is the player's own,
// like the save file. An empty file is an empty database to SQLite, and its journals take this mode too.
void CreateUserOnly(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

// The value of one row, or why the row cannot be used. A type we do not know is someone else's (a later
// version's, perhaps): such a row is passed over without a word.
std::optional<PreferenceValue> RowValue(sqlite3_stmt* row, std::string_view type, std::string& why) {
    const int stored = sqlite3_column_type(row, 2);
    if (type == "int") {
        const sqlite3_int64 value = sqlite3_column_int64(row, 2);
        if (stored == SQLITE_INTEGER && value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(value);
    } else if (type == "float") {
        // SQLite keeps a NaN as NULL; an integer is a float written by hand.
        if (stored == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
        if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)
            return static_cast<float>(sqlite3_column_double(row, 2));
    } else if (type == "string") {
        if (stored == SQLITE_TEXT)
            return std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, 2)),
                               static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
    } else {
        return std::nullopt;
    }
    why = "its value does not fit its type \"" + std::string(type) + "\"";
    return std::nullopt;
}

}  // namespace

void PendingWrites::Add(PendingWrites newer) {
    if (newer.deleteAll) {
        *this = std::move(newer);
        return;
    }
    for (auto& [key, value] : newer.values) values.insert_or_assign(key, std::move(value));
}

PreferenceFile::PreferenceFile(std::string path)
    : db_(nullptr, [](sqlite3* db) { sqlite3_close(db); }), path_(std::move(path)) {
    CreateUserOnly(path_);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(db);  // closed by the deleter even when opening failed
    if (rc != SQLITE_OK) {
        const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        throw IoError("cannot open the preference store " + path_ + ": " + reason);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kDefaultBusyTimeoutMs);
}

PreferenceFile::~PreferenceFile() = default;

void PreferenceFile::SetBusyTimeout(int milliseconds) {
    sqlite3_busy_timeout(db_.get(), milliseconds);
}

void PreferenceFile::Fail(int code, const std::string& what) {
    const std::string reason = what + ": " + sqlite3_errmsg(db_.get());
    if (MeansDamaged(code)) throw NotOurs{reason};
    throw IoError("cannot read the preference store " + path_ + ": " + reason);
}

PreferenceRows PreferenceFile::Read() {
    CheckIntact();
    const std::string kind = PrefsKind();
    if (kind.empty()) {
        // A new file is ours to set up; a database that holds something else is another program's.
        if (HoldsOtherObjects()) throw NotOurs{"it is another program's database: it has no \"prefs\" table"};
        CreateTable();
        return {};
    }
    if (kind != "table") throw NotOurs{"its \"prefs\" is a " + kind + ", not a table"};
    CheckColumns();
    return ReadRows();
}

void PreferenceFile::CheckIntact() {
    Statement check(db_.get(), "PRAGMA quick_check");
    if (!check.Prepared()) Fail(check.PrepareCode(), "checking the file");
    const int rc = check.Step();
    if (rc != SQLITE_ROW) Fail(rc, "checking the file");
    if (check.Text(0) != "ok") throw NotOurs{"the file is damaged (" + std::string(check.Text(0)) + ")"};
}

std::string PreferenceFile::PrefsKind() {
    Statement schema(db_.get(), "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE");
    if (!schema.Prepared()) Fail(schema.PrepareCode(), "reading the schema");
    const int rc = schema.Step();
    if (rc == SQLITE_ROW) return std::string(schema.Text(0));
    if (rc != SQLITE_DONE) Fail(rc, "reading the schema");
    return {};
}

bool PreferenceFile::HoldsOtherObjects() {
    Statement any(db_.get(), "SELECT 1 FROM sqlite_master LIMIT 1");
    if (!any.Prepared()) Fail(any.PrepareCode(), "reading the schema");
    const int rc = any.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(rc, "reading the schema");
    return rc == SQLITE_ROW;
}

void PreferenceFile::CreateTable() {
    const std::string create = "CREATE TABLE " + std::string(kTable);
    if (const int rc = sqlite3_exec(db_.get(), create.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK)
        Fail(rc, "creating the table");
}

void PreferenceFile::CheckColumns() {
    const NotOurs otherShape{"its \"prefs\" table is not " + std::string(kTable)};
    Statement info(db_.get(), "PRAGMA table_info(prefs)");
    if (!info.Prepared()) Fail(info.PrepareCode(), "reading the table's columns");
    std::size_t count = 0;
    int rc;
    while ((rc = info.Step()) == SQLITE_ROW) {
        if (count < std::size(kColumns)) {
            const Column& want = kColumns[count];
            if (!SameText(info.Text(1), want.name) || !SameText(info.Text(2), want.type) ||
                sqlite3_column_int(info.get(), 3) != want.notNull ||
                sqlite3_column_int(info.get(), 5) != want.primaryKey)
                throw otherShape;
        }
        ++count;
    }
    if (rc != SQLITE_DONE) Fail(rc, "reading the table's columns");
    if (count != std::size(kColumns)) throw otherShape;
}

// One unusable row (a hand edit, another program's write) costs that row only: it stays in the file, and
// its key reads as the caller's default.
PreferenceRows PreferenceFile::ReadRows() {
    PreferenceRows rows;
    Statement select(db_.get(), "SELECT key, type, value FROM prefs");
    if (!select.Prepared()) Fail(select.PrepareCode(), "reading the values");
    int rc;
    while ((rc = select.Step()) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            rows.skipped.push_back("a row whose key is not text");
            continue;
        }
        std::string key(select.Text(0)), why;
        if (auto value = RowValue(row, select.Text(1), why))
            rows.values.emplace(std::move(key), std::move(*value));
        else if (!why.empty())
            rows.skipped.push_back("\"" + key + "\": " + why);
    }
    if (rc != SQLITE_DONE) Fail(rc, "reading the values");
    return rows;
}

bool PreferenceFile::Commit(const PendingWrites& writes, std::string& error) {
    sqlite3* db = db_.get();
    const auto failed = [&](const char* what) {
        error = std::string(what) + ": " + sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("starting the transaction");
    if (writes.deleteAll && sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("deleting every key");

    Statement insert(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)");
    Statement erase(db, "DELETE FROM prefs WHERE key = ?1");
    if (!insert.Prepared() || !erase.Prepared()) return failed("preparing the writes");
    for (const auto& [key, value] : writes.values) {
        Statement& statement = value ? insert : erase;
        statement.Reset();
        statement.BindText(1, key);
        if (value) {
            sqlite3_bind_text(insert.get(), 2, TypeName(*value), -1, SQLITE_STATIC);
            if (const auto* i = std::get_if<std::int32_t>(&*value))
                sqlite3_bind_int(insert.get(), 3, *i);
            else if (const auto* f = std::get_if<float>(&*value))
                sqlite3_bind_double(insert.get(), 3, *f);
            else
                insert.BindText(3, std::get<std::string>(*value));
        }
        if (statement.Step() != SQLITE_DONE) return failed(value ? "writing a value" : "deleting a key");
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("committing");
    RequestWriteBack();
    return true;
}

}  // namespace platform
