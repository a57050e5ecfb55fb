#include "platform/persist/PreferenceStore.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <vector>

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

// Floats are kept as their shortest decimal form so that the state dump shows 0.1 and not 0.100000001.
double ForDisplay(float value) {
    if (!std::isfinite(value)) return value;
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec != std::errc()) return value;
    *end = '\0';
    return std::strtod(text, nullptr);
}

}  // namespace

PreferenceStore::PreferenceStore() : db_(nullptr, [](sqlite3* db) { sqlite3_close(db); }) {}

PreferenceStore::PreferenceStore(const std::string& folderPath) : PreferenceStore() {
    std::string folder = folderPath;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (const IoStatus made = Files::CreateFolders(folder); !made)
        throw IoError("preference store: " + made.error);
    filePath_ = folder + "/" + kFileName;
    OpenDatabase();
    try {
        Load();
    } catch (const Unreadable& unreadable) {
        KeepAside(unreadable.reason);
        try {
            Load();
        } catch (const Unreadable& again) {
            throw IoError("cannot start a new preference store in " + filePath_ + ": " + again.reason);
        }
    }
}

PreferenceStore::~PreferenceStore() = default;

void PreferenceStore::OpenDatabase() {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(filePath_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(db);  // closed by the deleter even when opening failed
    if (rc != SQLITE_OK) {
        const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        db_.reset();
        throw IoError("cannot open the preference store " + filePath_ + ": " + reason);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kDefaultBusyTimeoutMs);
}

void PreferenceStore::CloseDatabase() {
    db_.reset();
}

void PreferenceStore::SetBusyTimeout(int milliseconds) {
    if (db_) sqlite3_busy_timeout(db_.get(), milliseconds);
}

void PreferenceStore::Load() {
    sqlite3* db = db_.get();
    // Fails on anything that is not a database, or one that is damaged or locked.
    const auto fail = [&](int code, const std::string& what) {
        const std::string reason = what + ": " + sqlite3_errmsg(db);
        if (MeansDamaged(code)) throw Unreadable{reason};
        throw IoError("cannot read the preference store " + filePath_ + ": " + reason);
    };

    {
        Statement check(db, "PRAGMA quick_check");
        if (!check.Prepared()) fail(check.PrepareCode(), "checking the file");
        int rc = check.Step();
        if (rc != SQLITE_ROW) fail(rc, "checking the file");
        if (check.Text(0) != "ok")
            throw Unreadable{"the file is damaged (" + std::string(check.Text(0)) + ")"};
    }

    std::string kind;
    {
        Statement schema(db, "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE");
        if (!schema.Prepared()) fail(schema.PrepareCode(), "reading the schema");
        int rc = schema.Step();
        if (rc == SQLITE_ROW)
            kind = schema.Text(0);
        else if (rc != SQLITE_DONE)
            fail(rc, "reading the schema");
    }
    if (kind.empty()) {
        const std::string create = "CREATE TABLE " + std::string(kTable);
        if (const int rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK)
            fail(rc, "creating the table");
        values_.clear();
        return;
    }
    if (kind != "table") throw Unreadable{"its \"prefs\" is a " + kind + ", not a table"};

    {
        Statement info(db, "PRAGMA table_info(prefs)");
        if (!info.Prepared()) fail(info.PrepareCode(), "reading the table's columns");
        std::size_t count = 0;
        int rc;
        while ((rc = info.Step()) == SQLITE_ROW) {
            if (count < std::size(kColumns)) {
                const Column& want = kColumns[count];
                if (!SameText(info.Text(1), want.name) || !SameText(info.Text(2), want.type) ||
                    sqlite3_column_int(info.get(), 3) != want.notNull ||
                    sqlite3_column_int(info.get(), 5) != want.primaryKey)
                    throw Unreadable{"its \"prefs\" table is not " + std::string(kTable)};
            }
            ++count;
        }
        if (rc != SQLITE_DONE) fail(rc, "reading the table's columns");
        if (count != std::size(kColumns))
            throw Unreadable{"its \"prefs\" table is not " + std::string(kTable)};
    }

    std::map<std::string, PreferenceValue, std::less<>> loaded;
    Statement rows(db, "SELECT key, type, value FROM prefs");
    if (!rows.Prepared()) fail(rows.PrepareCode(), "reading the values");
    int rc;
    while ((rc = rows.Step()) == SQLITE_ROW) {
        sqlite3_stmt* row = rows.get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) throw Unreadable{"a row has a key that is not text"};
        std::string key(rows.Text(0));
        const std::string_view type = rows.Text(1);
        const int stored = sqlite3_column_type(row, 2);
        const auto wrong = [&] {
            return Unreadable{"the value of \"" + key + "\" does not fit its type \"" + std::string(type) +
                              "\""};
        };
        if (type == "int") {
            const sqlite3_int64 value = sqlite3_column_int64(row, 2);
            if (stored != SQLITE_INTEGER || value < std::numeric_limits<std::int32_t>::min() ||
                value > std::numeric_limits<std::int32_t>::max())
                throw wrong();
            loaded.emplace(std::move(key), static_cast<std::int32_t>(value));
        } else if (type == "float") {
            // SQLite keeps a NaN as NULL; an integer is a float written by hand.
            if (stored == SQLITE_NULL)
                loaded.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());
            else if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)
                loaded.emplace(std::move(key), static_cast<float>(sqlite3_column_double(row, 2)));
            else
                throw wrong();
        } else if (type == "string") {
            if (stored != SQLITE_TEXT) throw wrong();
            loaded.emplace(std::move(key), std::string(rows.Text(2)));
        }
        // A type we do not know is someone else's (a later version's, perhaps): leave the row alone.
    }
    if (rc != SQLITE_DONE) fail(rc, "reading the values");
    values_ = std::move(loaded);
}

void PreferenceStore::KeepAside(const std::string& reason) {
    // Closing first: SQLite has by now played back or dropped any journal the file had, so the file
    // alone is all there is to keep.
    CloseDatabase();
    const std::string aside = filePath_ + kDamagedSuffix;
    if (const IoStatus moved = Files::MoveAside(filePath_, aside); !moved)
        throw IoError("the preference store " + filePath_ + " is unreadable (" + reason +
                      ") and cannot be kept aside: " + moved.error);
    std::cerr << "mumbo: the preference store " << filePath_ << " is unreadable (" << reason
              << "); kept it as " << aside << " and started with empty preferences\n";
    OpenDatabase();
}

std::optional<PreferenceValue> PreferenceStore::Get(std::string_view key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t def) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return def;
    const auto* value = std::get_if<std::int32_t>(&found->second);
    return value ? *value : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return def;
    const auto* value = std::get_if<float>(&found->second);
    return value ? *value : def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::string(def);
    const auto* value = std::get_if<std::string>(&found->second);
    return value ? *value : std::string(def);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PreferenceStore::Set(std::string_view key, PreferenceValue value) {
    values_.insert_or_assign(std::string(key), value);
    pending_.insert_or_assign(std::string(key), std::move(value));
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    Set(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto found = values_.find(key);
    if (found == values_.end()) return;
    values_.erase(found);
    pending_.insert_or_assign(std::string(key), std::nullopt);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    pending_.clear();
    deleteAllPending_ = true;
}

bool PreferenceStore::Flush() {
    if (!HasPendingWrites()) return true;
    const bool wasFailing = !lastError_.empty();
    if (Commit()) {
        pending_.clear();
        deleteAllPending_ = false;
        lastError_.clear();
        return true;
    }
    // One message for a run of failures, not one a flush.
    if (!wasFailing)
        std::cerr << "mumbo: cannot save preferences to " << filePath_ << ": " << lastError_
                  << " (will try again)\n";
    return false;
}

bool PreferenceStore::Commit() {
    if (!db_) return true;  // a store in memory has nowhere else to put them
    sqlite3* db = db_.get();
    const auto failed = [&](const char* what) {
        lastError_ = std::string(what) + ": " + sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("starting the transaction");
    if (deleteAllPending_ && sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("deleting every key");

    Statement insert(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)");
    Statement erase(db, "DELETE FROM prefs WHERE key = ?1");
    if (!insert.Prepared() || !erase.Prepared()) return failed("preparing the writes");
    for (const auto& [key, value] : pending_) {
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
    return true;
}

nlohmann::json PreferenceStore::Snapshot() const {
    nlohmann::json snapshot = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            snapshot[key] = *i;
        else if (const auto* f = std::get_if<float>(&value))
            snapshot[key] = ForDisplay(*f);
        else
            snapshot[key] = std::get<std::string>(value);
    }
    return snapshot;
}

// ---- Prefs ----

namespace {
std::unique_ptr<PreferenceStore>& Slot() {
    static std::unique_ptr<PreferenceStore> store = std::make_unique<PreferenceStore>();
    return store;
}
}  // namespace

void Prefs::Open(const std::string& folderPath) {
    Close();
    Slot() = std::make_unique<PreferenceStore>(folderPath);
}

bool Prefs::Close() {
    const bool flushed = Slot()->Flush();
    Slot() = std::make_unique<PreferenceStore>();
    return flushed;
}

PreferenceStore& Prefs::Store() {
    return *Slot();
}

}  // namespace platform
