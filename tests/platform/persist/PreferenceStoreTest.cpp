/*
 * Checks that preferences are buffered in memory, reach an SQLite file when flushed, and come back
 * when the file is opened again. Most tests open a store in a block, let it go out of scope and
 * then look at the file through a second store or a direct connection, so that what they see comes
 * from disk and not from memory. Other files found in the store's place, rows it cannot use, locks
 * held by another connection and failing flushes are set up through that direct connection. The
 * last tests use Prefs, a single store shared by the process, which is why the fixture closes it
 * after each test.
 */
#include "platform/persist/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

using tests::TempFolder;

// A second, direct connection to the store's file, to see what is really on disk.
class Db {
  public:
    // Also creates the database when the path has no file yet, which the makers of foreign files
    // below rely on.
    explicit Db(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    // Closing rolls back an open transaction and gives up its locks, so a lock lasts no longer
    // than the Db that took it.
    ~Db() { sqlite3_close(db_); }
    // The object owns the connection; a copy would close the same handle twice.
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    bool Exec(const std::string& sql) {
        // Any error gives false, a busy file included. No busy timeout is set on this connection,
        // so a locked file makes it fail at once instead of waiting.
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // The first column of every row, as text ("NULL" for null).
    std::vector<std::string> Column(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        // A query that cannot be prepared gives the single entry "error", which then shows up in
        // the failed comparison instead of looking like an empty result.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return {"error"};
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The pointer is good until the next step or the finalize, so the text is copied into
            // `out` at once.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            out.emplace_back(text ? text : "NULL");
        }
        // Must come before the connection is closed, since sqlite3_close refuses to close while a
        // statement is still open.
        sqlite3_finalize(stmt);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

class PreferenceStoreTest : public ::testing::Test {
  protected:
    // Prefs outlives the test object. Without this, the next test would start with this one's
    // values or with a store in a folder of this test.
    void TearDown() override { Prefs::Close(); }

    std::string File() const { return folder / PreferenceStore::kFileName; }
    // The first name tried for a file moved out of the way; when it is taken, a number is added,
    // as in "-2".
    std::string Aside() const { return File() + PreferenceStore::kDamagedSuffix; }

    TempFolder folder;
};

TEST_F(PreferenceStoreTest, ValuesSurviveReopeningAfterFlush) {
    {
        // The block matters: this store is gone before the next one opens, so the values read
        // below have been through the file.
        PreferenceStore store(folder.Path());
        store.SetInt("Level", 5);
        store.SetInt("TotalGames", -1);
        store.SetFloat("TotalPoints", 1234.5f);
        store.SetString("UnlockBallsData3", R"({"currentBall":3})");
        ASSERT_TRUE(store.Flush());
    }
    PreferenceStore store(folder.Path());
    EXPECT_EQ(store.GetInt("Level"), 5);
    EXPECT_EQ(store.GetInt("TotalGames"), -1);
    EXPECT_EQ(store.GetFloat("TotalPoints"), 1234.5f);
    EXPECT_EQ(store.GetString("UnlockBallsData3"), R"({"currentBall":3})");
}

TEST_F(PreferenceStoreTest, ValuesWithoutFlushAreLostAtReopening) {
    {
        PreferenceStore store(folder.Path());
        store.SetInt("Level", 1);
        ASSERT_TRUE(store.Flush());
        store.SetInt("Level", 2);
        store.SetFloat("TotalPoints", 3.0f);
        // Pending values win over what is on disk, while the destructor at the end of this block
        // drops them. Saving is up to an explicit flush or the write-behind calls.
        EXPECT_EQ(store.GetInt("Level"), 2);  // reads see the write at once
        EXPECT_TRUE(store.HasPendingWrites());
    }
    PreferenceStore store(folder.Path());
    EXPECT_EQ(store.GetInt("Level"), 1);
    EXPECT_FALSE(store.HasKey("TotalPoints"));
}

TEST_F(PreferenceStoreTest, ReadingAnAbsentKeyGivesTheDefaultAndCreatesNothing) {
    {
        PreferenceStore store(folder.Path());
        EXPECT_EQ(store.GetInt("TotalGames", -1), -1);
        EXPECT_EQ(store.GetFloat("TotalPoints", 2.5f), 2.5f);
        EXPECT_EQ(store.GetString("UnlockBallsData3", "fresh"), "fresh");
        EXPECT_FALSE(store.HasKey("TotalGames"));
        // Asking for a key with a default must not store the default, or a later change of that
        // default would have no effect for this user.
        EXPECT_FALSE(store.HasPendingWrites());
        EXPECT_TRUE(store.Flush());
    }
    Db db(File());
    // The query succeeding at all shows that the constructor has made the table; the count shows
    // that the reads and the flush without changes added no row.
    EXPECT_EQ(db.Column("SELECT count(*) FROM prefs"), std::vector<std::string>{"0"});
}

TEST_F(PreferenceStoreTest, TheTableHasExactlyTheAgreedShape) {
    PreferenceStore store(folder.Path());
    Db db(File());
    // SQLite keeps the text of the CREATE statement, so this compares the spelling as well as the
    // columns.
    EXPECT_EQ(
        db.Column("SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
        std::vector<std::string>{"CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)"});
}

TEST_F(PreferenceStoreTest, EachTypeIsStoredWithItsNameAndStorageClass) {
    {
        PreferenceStore store(folder.Path());
        store.SetInt("i", 7);
        store.SetFloat("f", 0.25f);
        store.SetString("s", "text");
        ASSERT_TRUE(store.Flush());
    }
    Db db(File());
    // The value column has no declared type, so SQLite converts nothing and typeof shows how the
    // value was really bound. A float stored as text would appear here as f:float:text.
    EXPECT_EQ(db.Column("SELECT key || ':' || type || ':' || typeof(value) FROM prefs ORDER BY key"),
              (std::vector<std::string>{"f:float:real", "i:int:integer", "s:string:text"}));
}

// Each sequence of writes under one key: the last one decides the value and the type, in memory, on disk
// and after reopening.
struct LastWriteCase {
    const char* name;
    // In the order they are made, and never empty, because the test takes the last one as the
    // expected value.
    std::vector<PreferenceValue> writes;
};

class LastWriteDecidesTest : public PreferenceStoreTest,
                             public ::testing::WithParamInterface<LastWriteCase> {};

TEST_P(LastWriteDecidesTest, InMemoryOnDiskAndAfterReopening) {
    const auto& writes = GetParam().writes;
    const PreferenceValue& last = writes.back();
    // Reads the key through every getter. The getter of the matching type must return the value
    // and the other two their defaults, which are chosen so that no case writes them: -9, -9.0 and
    // "none".
    const auto expectOnly = [&](const PreferenceStore& store) {
        EXPECT_EQ(store.Get("k"), last);
        EXPECT_EQ(store.GetInt("k", -9),
                  std::holds_alternative<std::int32_t>(last) ? std::get<std::int32_t>(last) : -9);
        EXPECT_EQ(store.GetFloat("k", -9.0f),
                  std::holds_alternative<float>(last) ? std::get<float>(last) : -9.0f);
        EXPECT_EQ(store.GetString("k", "none"),
                  std::holds_alternative<std::string>(last) ? std::get<std::string>(last) : "none");
    };
    {
        PreferenceStore store(folder.Path());
        for (std::size_t i = 0; i < writes.size(); ++i) {
            store.Set("k", writes[i]);
            // Flushing after the first write puts a row of the old type on disk, so the later
            // flush has to replace type and value together rather than insert a new row.
            if (i == 0) {
                ASSERT_TRUE(store.Flush());  // the first value is on disk before the others come
            }
        }
        expectOnly(store);
        ASSERT_TRUE(store.Flush());
    }
    Db db(File());
    // Indexed by the active alternative of the variant, so the order must match that of
    // PreferenceValue: 0 is int, 1 is float, 2 is string.
    constexpr const char* types[] = {"int", "float", "string"};
    EXPECT_EQ(db.Column("SELECT type FROM prefs WHERE key = 'k'"),
              std::vector<std::string>{types[last.index()]});
    PreferenceStore store(folder.Path());
    expectOnly(store);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, LastWriteDecidesTest,
    ::testing::Values(LastWriteCase{"IntFloatString", {std::int32_t{1}, 2.5f, std::string("three")}},
                      LastWriteCase{"StringFloatInt", {std::string("one"), 2.5f, std::int32_t{3}}},
                      LastWriteCase{"IntStringFloat", {std::int32_t{1}, std::string("two"), 3.5f}},
                      LastWriteCase{"FloatInt", {1.5f, std::int32_t{2}}},
                      LastWriteCase{"IntInt", {std::int32_t{1}, std::int32_t{2}}}),
    CaseName());

TEST_F(PreferenceStoreTest, ReadingWithTheWrongTypeGivesTheDefaultQuietly) {
    PreferenceStore store(folder.Path());
    // The text would parse as the number 1, yet GetInt must give its default 0: types are not
    // converted, and the mismatch is not worth a message.
    store.SetString("music", "1");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(store.GetInt("music", 0), 0);
    EXPECT_EQ(store.GetFloat("music", 4.0f), 4.0f);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(PreferenceStoreTest, ExtremeValuesAndOddKeysRoundTrip) {
    // A key with a quote and SQL in it has to come back as plain characters, with the table still
    // there.
    const std::string oddKey = "a'); DROP TABLE prefs; --";
    const std::string withNul("x\0y", 3);
    {
        PreferenceStore store(folder.Path());
        store.SetInt("min", std::numeric_limits<std::int32_t>::min());
        store.SetInt("max", std::numeric_limits<std::int32_t>::max());
        // The smallest positive float. It survives as a double in the file, but would become 0 if
        // written with too few digits.
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.SetFloat("inf", -std::numeric_limits<float>::infinity());
        // SQLite turns a NaN bound as a double into NULL, so the file cannot hold it as an
        // ordinary real, yet the key must come back as a float NaN.
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetString(oddKey, withNul);
        store.SetString("", "empty key");
        ASSERT_TRUE(store.Flush());
    }
    PreferenceStore store(folder.Path());
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    // Get hands out what is stored, infinities and NaN included, while GetFloat answers with the
    // default for them, so that callers can calculate with its result.
    EXPECT_EQ(store.Get("inf"), PreferenceValue(-std::numeric_limits<float>::infinity()));
    // NaN is not equal to itself, so a comparison by EXPECT_EQ could not succeed here.
    EXPECT_TRUE(std::isnan(std::get<float>(*store.Get("nan"))));
    EXPECT_EQ(store.GetFloat("inf", 7.0f), 7.0f) << "a number that is none reads as the default";
    EXPECT_EQ(store.GetFloat("nan", 7.0f), 7.0f);
    EXPECT_EQ(store.GetString(oddKey), withNul);
    EXPECT_EQ(store.GetString(""), "empty key");
}

TEST_F(PreferenceStoreTest, DeletesAreBufferedLikeWrites) {
    {
        PreferenceStore store(folder.Path());
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        ASSERT_TRUE(store.Flush());
        // Hidden from HasKey at once, but the block ends without a flush, so the next store finds
        // the row again.
        store.DeleteKey("a");
        EXPECT_FALSE(store.HasKey("a"));
    }
    {
        PreferenceStore store(folder.Path());
        EXPECT_EQ(store.GetInt("a"), 1);  // not flushed, so still there
        store.DeleteKey("a");
        ASSERT_TRUE(store.Flush());
    }
    {
        PreferenceStore store(folder.Path());
        EXPECT_FALSE(store.HasKey("a"));
        // The order of the two calls has to be kept in the flush: clearing after writing would
        // lose the new value of "c", and not clearing at all would leave "b".
        store.DeleteAll();
        store.SetInt("c", 30);
        ASSERT_TRUE(store.Flush());
    }
    PreferenceStore store(folder.Path());
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetInt("c"), 30);
}

TEST_F(PreferenceStoreTest, SnapshotListsEveryKeyWithItsCurrentValue) {
    PreferenceStore store(folder.Path());
    store.SetInt("Level", 3);
    store.SetFloat("TotalPoints", 0.1f);
    store.SetString("UnlockBallsData3", "{}");
    // Nothing has been flushed, so the snapshot has to include pending writes. 0.1f widened to a
    // double is about 0.1000000015 and differs from the parsed 0.1, so the snapshot must give the
    // float by its short decimal value.
    EXPECT_EQ(store.Snapshot(),
              nlohmann::json::parse(R"({"Level": 3, "TotalPoints": 0.1, "UnlockBallsData3": "{}"})"));
}

// Files that are not a preference store: each is kept aside byte for byte, one message says so, and the
// store starts empty and works.
struct ForeignFileCase {
    const char* name;
    void (*make)(const std::string& path);
};

void RandomBytes(const std::string& path) {
    std::string bytes;
    // A fixed formula, so every run gets the same bytes. They start with 13 and 151, which is not
    // how an SQLite file begins.
    for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919 + 13) % 251);
    TempFolder::Write(path, bytes);
}
void TornDatabase(const std::string& path) {
    {
        Db db(path);
        db.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
        // 200 rows of about 200 characters fill many pages, which leaves plenty behind the start
        // of the file to damage.
        for (int i = 0; i < 200; ++i)
            db.Exec("INSERT INTO prefs VALUES('key" + std::to_string(i) + "', 'string', '" +
                    std::string(200, 'x') + "')");
    }
    std::string bytes = TempFolder::Read(path);
    // Spares the first 1024 bytes, SQLite's 100-byte file header among them. The file still passes
    // for a database at a first look, and the damage is found when its pages are read.
    for (std::size_t i = 1024; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);
    TempFolder::Write(path, bytes);
}
void OtherShape(const std::string& path) {
    // The temporary Db closes at the end of the statement, so the file is complete when the test
    // reads it.
    Db(path).Exec("CREATE TABLE prefs(name TEXT, number INTEGER)");
}
void NoPrimaryKey(const std::string& path) {
    // The columns are right, but without a primary key the table would accept the same key twice.
    Db(path).Exec("CREATE TABLE prefs(key TEXT, type TEXT NOT NULL, value)");
}
void PrefsIsAView(const std::string& path) {
    // Something named prefs exists, so a look at the name alone would accept it, but rows cannot
    // be written to a view.
    Db(path).Exec("CREATE VIEW prefs AS SELECT 1 AS key");
}
void AnotherProgramsDatabase(const std::string& path) {
    // A healthy database with no prefs table. The store must not simply add its own table to it.
    Db db(path);
    db.Exec("CREATE TABLE contacts(name TEXT, phone TEXT)");
    db.Exec("INSERT INTO contacts VALUES('Ada', '555')");
}

class ForeignFileTest : public PreferenceStoreTest, public ::testing::WithParamInterface<ForeignFileCase> {};

TEST_P(ForeignFileTest, IsKeptAsideAndTheStoreStartsEmpty) {
    GetParam().make(File());
    const std::string original = TempFolder::Read(File());
    // Makes sure that the maker really produced a file; otherwise the comparison of the kept copy
    // would prove nothing.
    ASSERT_FALSE(original.empty());

    ::testing::internal::CaptureStderr();
    {
        // Capturing covers just the constructor, since this is where the file is examined and
        // moved. One newline in the output stands for one message.
        PreferenceStore store(folder.Path());
        const std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_NE(message.find(Aside()), std::string::npos) << message;
        EXPECT_TRUE(store.Snapshot().empty());
        store.SetInt("Level", 4);
        ASSERT_TRUE(store.Flush());
    }
    // Compared after the new store has written its own file, so this also shows that the flush did
    // not go into the file kept aside.
    EXPECT_EQ(TempFolder::Read(Aside()), original);
    PreferenceStore store(folder.Path());
    EXPECT_EQ(store.GetInt("Level"), 4);
}

INSTANTIATE_TEST_SUITE_P(Files, ForeignFileTest,
                         ::testing::Values(ForeignFileCase{"RandomBytes", RandomBytes},
                                           ForeignFileCase{"TornDatabase", TornDatabase},
                                           ForeignFileCase{"OtherShape", OtherShape},
                                           ForeignFileCase{"NoPrimaryKey", NoPrimaryKey},
                                           ForeignFileCase{"PrefsIsAView", PrefsIsAView},
                                           ForeignFileCase{"AnotherProgramsDatabase",
                                                           AnotherProgramsDatabase}),
                         CaseName());

// Rows the store cannot use cost those rows only: every other row is read, the bad ones stay in the file
// untouched, their keys read as the defaults, and one line says so.
TEST_F(PreferenceStoreTest, UnusableRowsAreSkippedAndKeptAndEveryOtherRowIsRead) {
    {
        Db db(File());
        db.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
        // Five rows are unusable: 4294967296 is 2^32 and beyond an Int32, two hold text where a
        // number belongs, one holds a blob as a string, and one has a NULL key, which SQLite
        // allows in a TEXT primary key. The other three must load.
        db.Exec(
            "INSERT INTO prefs VALUES('Level', 'int', 4294967296), ('TotalGames', 'int', 'seven'),"
            "('TotalPoints', 'float', 'lots'), ('UnlockBallsData3', 'string', x'00ff'), (NULL, 'int', 1),"
            "('GameType', 'int', 1), ('music', 'int', 1), ('TotalPointsEndless', 'float', 420.5)");
    }
    ::testing::internal::CaptureStderr();
    {
        PreferenceStore store(folder.Path());
        const std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_NE(message.find("5 rows"), std::string::npos) << message;
        EXPECT_EQ(store.Snapshot(),
                  nlohmann::json::parse(R"({"GameType": 1, "music": 1, "TotalPointsEndless": 420.5})"));
        EXPECT_EQ(store.GetInt("Level", 0), 0);
        EXPECT_EQ(store.GetInt("TotalGames", -1), -1);
        // A flush that rewrote the whole table from memory would wipe the rows that were skipped.
        // Changing one key and counting 8 rows afterwards shows that it touches just the changed
        // ones.
        store.SetInt("GameType", 0);
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_FALSE(std::filesystem::exists(Aside()));
    Db db(File());
    EXPECT_EQ(db.Column("SELECT count(*) FROM prefs"), std::vector<std::string>{"8"});
    EXPECT_EQ(db.Column("SELECT value FROM prefs WHERE key = 'Level'"),
              std::vector<std::string>{"4294967296"});
}

TEST_F(PreferenceStoreTest, RowsOfAnUnknownTypeAreSkippedAndKept) {
    {
        Db db(File());
        db.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
        // A type name the store does not know is passed over without a message, unlike a bad value
        // under a known type. The row survives the flush, so a program that does understand it can
        // still read it.
        db.Exec("INSERT INTO prefs VALUES('Level', 'int', 6), ('later', 'bool', 1)");
    }
    ::testing::internal::CaptureStderr();
    {
        PreferenceStore store(folder.Path());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(store.GetInt("Level"), 6);
        EXPECT_FALSE(store.HasKey("later"));
        store.SetInt("Level", 7);
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_FALSE(std::filesystem::exists(Aside()));
    Db db(File());
    EXPECT_EQ(db.Column("SELECT type FROM prefs WHERE key = 'later'"), std::vector<std::string>{"bool"});
}

TEST_F(PreferenceStoreTest, AFailedFlushKeepsTheWritesForTheNextFlush) {
    PreferenceStore store(folder.Path());
    // Keeps the wait for the lock short, as both flushes below have to run into it.
    store.SetBusyTimeout(10);
    store.SetInt("Level", 9);
    {
        Db other(File());
        ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));  // another process holds the file
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(store.Flush());
        // The second failure in a row must add no output: a game that flushes often while the file
        // is locked would otherwise fill the log with the same line.
        EXPECT_FALSE(store.Flush());
        const std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_FALSE(store.LastError().empty());
        EXPECT_TRUE(store.HasPendingWrites());
        EXPECT_EQ(store.GetInt("Level"), 9);
        other.Exec("ROLLBACK");
    }
    // The same write goes through once the lock is gone, without being set again. Success also
    // clears the error and the pending state.
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.LastError().empty());
    EXPECT_FALSE(store.HasPendingWrites());
    PreferenceStore reopened(folder.Path());
    EXPECT_EQ(reopened.GetInt("Level"), 9);
}

TEST_F(PreferenceStoreTest, EveryStoreKeptAsideKeepsANameOfItsOwn) {
    // Each round overwrites the valid store of the round before with junk, so the second one finds
    // the first aside name taken. The store is closed at the end of each round, before the file is
    // replaced.
    for (const char* junk : {"first junk", "second junk"}) {
        TempFolder::Write(File(), std::string(junk) + std::string(600, '!'));
        ::testing::internal::CaptureStderr();
        PreferenceStore store(folder.Path());
        ::testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(TempFolder::Read(Aside()).substr(0, 10), "first junk");
    EXPECT_EQ(TempFolder::Read(Aside() + "-2").substr(0, 11), "second junk");
}

TEST_F(PreferenceStoreTest, ANewFileIsReadableByItsUserOnly) {
    // Under this mask a file created with default rights would be readable by others, so the 0600
    // below must come from the store. The mask belongs to the whole process and is put back before
    // the first check can end the test.
    const mode_t old = ::umask(0022);
    { PreferenceStore store(folder.Path()); }
    ::umask(old);
    struct stat info {};
    ASSERT_EQ(::stat(File().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Changes reach the disk without a flush of their own: handed to the writer a second after the first
// unsaved change, or at once when asked; whatever was handed over is tried before the store goes.
TEST_F(PreferenceStoreTest, WritesGoBehindWithinASecondOrAtOnceWhenAsked) {
    const auto onDisk = [&](const std::string& key) {
        // Opens a connection of its own for each call and closes it again, so it sees what has
        // been committed and holds no lock. No row gives an empty list.
        return Db(File()).Column("SELECT value FROM prefs WHERE key = '" + key + "'");
    };
    using Values = std::vector<std::string>;
    {
        PreferenceStore store(folder.Path());
        store.SetInt("Level", 1);
        // The argument is the current time in seconds, supplied by the caller. The first call
        // after a change starts the wait; 0.9 seconds later it is not over, so the value is
        // dropped with the store.
        store.WriteBehind(100.0);
        store.WriteBehind(100.9);
    }
    EXPECT_EQ(onDisk("Level"), Values{}) << "not yet a second old: never handed over";
    {
        PreferenceStore store(folder.Path());
        store.SetInt("Level", 2);
        store.WriteBehind(100.0);
        // A second change does not restart the wait: 101.0 is one full second after the first
        // call, which is enough. What goes to disk is the newest value, 3.
        store.SetInt("Level", 3);
        store.WriteBehind(101.0);
    }
    EXPECT_EQ(onDisk("Level"), Values{"3"});
    {
        PreferenceStore store(folder.Path());
        store.SetInt("music", 1);
        store.StartFlush();
    }
    EXPECT_EQ(onDisk("music"), Values{"1"});
}

TEST_F(PreferenceStoreTest, AFlushThatFailsAtQuitSaysTheChangesAreLost) {
    Prefs::Open(folder.Path());
    // Close would otherwise wait for the lock as long as the store's usual timeout allows.
    Prefs::Store().SetBusyTimeout(10);
    Prefs::SetInt("Level", 9);
    Db other(File());
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Prefs::Close());
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    // There is no later flush after Close, so the message must not promise one as it may for a
    // flush during the game.
    EXPECT_NE(message.find("lost"), std::string::npos) << message;
    EXPECT_EQ(message.find("try again"), std::string::npos) << message;
    other.Exec("ROLLBACK");
}

TEST_F(PreferenceStoreTest, AFileThatCannotBeOpenedThrowsAndIsLeftAlone) {
    std::filesystem::create_directory(File());  // a folder where the file should be
    // Failing to open says nothing about the content, so the store throws and does not treat what
    // it found as damaged: it stays in place and no aside copy appears.
    EXPECT_THROW(PreferenceStore store(folder.Path()), IoError);
    EXPECT_TRUE(std::filesystem::is_directory(File()));
    EXPECT_FALSE(std::filesystem::exists(Aside()));
}

TEST_F(PreferenceStoreTest, AFileLockedByAnotherProcessThrowsAndIsLeftAlone) {
    { PreferenceStore(folder.Path()).SetInt("Level", 1); }
    // The store above was dropped without a flush, so the file has the table but no row for Level.
    // That is why the INSERT below does not collide with the primary key.
    Db other(File());
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
    ASSERT_TRUE(other.Exec("INSERT INTO prefs VALUES('Level', 'int', 3)"));
    // A locked file belongs to someone who is using it. Moving it aside would take the other's
    // data away, and the value read after the COMMIT shows that it is still in place.
    EXPECT_THROW(PreferenceStore store(folder.Path()), IoError);
    EXPECT_FALSE(std::filesystem::exists(Aside()));
    other.Exec("COMMIT");
    EXPECT_EQ(PreferenceStore(folder.Path()).GetInt("Level"), 3);
}

TEST_F(PreferenceStoreTest, PrefsWorksInMemoryUntilOpened) {
    Prefs::SetInt("Level", 2);
    EXPECT_EQ(Prefs::GetInt("Level"), 2);
    // Without a file there is nothing to fail, so Flush reports success. The values still last no
    // longer than the store, as the Close below shows.
    EXPECT_TRUE(Prefs::Flush());
    EXPECT_TRUE(Prefs::Store().FilePath().empty());
    Prefs::Close();
    EXPECT_FALSE(Prefs::HasKey("Level"));
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(PreferenceStoreTest, PrefsOpenedOnAFolderFlushesAtClose) {
    Prefs::Open(folder.Path());
    EXPECT_EQ(Prefs::Store().FilePath(), File());
    Prefs::SetInt("GameType", 1);
    Prefs::SetFloat("TotalPointsEndless", 250.0f);
    Prefs::SetString("UnlockBallsData3", "{}");
    // Unlike the destructor of a PreferenceStore, Close writes pending changes first. Afterwards
    // Prefs is back to an empty store, so the values read further down must come from the file.
    EXPECT_TRUE(Prefs::Close());
    EXPECT_FALSE(Prefs::HasKey("GameType"));

    Prefs::Open(folder.Path());
    EXPECT_EQ(Prefs::GetInt("GameType"), 1);
    EXPECT_EQ(Prefs::GetFloat("TotalPointsEndless"), 250.0f);
    EXPECT_EQ(Prefs::GetString("UnlockBallsData3"), "{}");
    EXPECT_EQ(Prefs::Snapshot().size(), 3u);
}

}  // namespace
}  // namespace platform
