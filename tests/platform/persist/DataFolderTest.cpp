/*
 * Checks where progress, cache and settings are kept and how claiming the data folder brings over
 * files from an older one. A path given to Set comes first, then MUMBO_DATA_DIR, then the XDG base
 * folders, then the defaults under HOME. The choice is static state of DataFolder, so the fixture
 * resets it around each test, and ScopedEnv guards put the environment back. Tests arrange the
 * environment before they ask for a path. Claim works through mumbo.lock: a lock held in the old
 * folder stops the move, and one that is not a regular file is refused with an IoError.
 */
#include "platform/persist/DataFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "support/TempFolder.h"

namespace platform {
namespace {

using tests::TempFolder;

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
  public:
    // The old value is copied into a string before the variable changes, because a pointer from
    // getenv may not survive setenv. The name is kept as a bare pointer, so it must outlive the
    // guard; the tests pass literals.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(old_); }

  private:
    // No value removes the variable, while an empty string sets it to empty. The two are kept
    // apart because the fallback test needs both, and because the destructor must leave a variable
    // unset if it was unset before.
    void Apply(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

// Returns the permission bits alone, without the file type. A missing path gives 0, so it fails a
// comparison with 0700 instead of needing a check of its own.
unsigned ModeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 0777;
}

class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { DataFolder::Reset(); }
    void TearDown() override { DataFolder::Reset(); }

    TempFolder temp;
};

TEST_F(DataFolderTest, ChosenFolderIsCreatedPrivateWithItsParents) {
    // Cleared so that a value from the shell running the tests plays no part.
    ScopedEnv env("MUMBO_DATA_DIR", std::nullopt);
    const std::string chosen = temp / "a/b/data";
    // Three levels are missing here, and the parents are checked too, since they must be as
    // private as the last one. The trailing slash must not survive, or joined names would hold a
    // double slash.
    DataFolder::Set(chosen + "/");
    EXPECT_EQ(DataFolder::Path(), chosen);
    EXPECT_EQ(ModeOf(chosen), 0700u);
    EXPECT_EQ(ModeOf(temp / "a"), 0700u);
    EXPECT_EQ(ModeOf(temp / "a/b"), 0700u);
    EXPECT_EQ(DataFolder::Path() + "/playerInfo.dat", chosen + "/playerInfo.dat");
}

TEST_F(DataFolderTest, TheChosenFolderWinsOverTheEnvironment) {
    ScopedEnv env("MUMBO_DATA_DIR", temp / "from-env");
    DataFolder::Set(temp / "from-flag");
    EXPECT_EQ(DataFolder::Path(), temp / "from-flag");
    // The folder that lost must not be created as a side effect of looking at it.
    EXPECT_FALSE(std::filesystem::exists(temp / "from-env"));
}

TEST_F(DataFolderTest, TheEnvironmentWinsOverTheUserPreferencePath) {
    ScopedEnv env("MUMBO_DATA_DIR", temp / "from-env");
    EXPECT_EQ(DataFolder::Path(), temp / "from-env");
    EXPECT_EQ(ModeOf(temp / "from-env"), 0700u);
}

// A desktop without a named folder: progress, cache and settings each in their own XDG base folder.
TEST_F(DataFolderTest, WithoutChoiceEachKindGoesToItsBaseFolder) {
    ScopedEnv env("MUMBO_DATA_DIR", std::nullopt);
    ScopedEnv data("XDG_DATA_HOME", temp / "data");
    ScopedEnv cache("XDG_CACHE_HOME", temp / "cache");
    ScopedEnv config("XDG_CONFIG_HOME", temp / "config");
    EXPECT_EQ(DataFolder::Path(), temp / "data/mumbo");
    EXPECT_EQ(ModeOf(temp / "data/mumbo"), 0700u);
    EXPECT_EQ(DataFolder::CachePath(), temp / "cache/mumbo");
    EXPECT_EQ(DataFolder::ConfigPath(), temp / "config/mumbo");
    EXPECT_EQ(ModeOf(temp / "config/mumbo"), 0700u);
}

// Unset, empty or relative base variables fall back to the defaults under HOME.
TEST_F(DataFolderTest, BaseFoldersFallBackToTheHomeFolder) {
    ScopedEnv env("MUMBO_DATA_DIR", std::nullopt);
    ScopedEnv home("HOME", temp.Path());
    // The three base variables share out the three cases: unset, empty, and a path that is not
    // absolute.
    ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    ScopedEnv cache("XDG_CACHE_HOME", "");
    ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(DataFolder::Path(), temp / ".local/share/mumbo");
    EXPECT_EQ(DataFolder::CachePath(), temp / ".cache/mumbo");
    EXPECT_EQ(DataFolder::ConfigPath(), temp / ".config/mumbo");
}

// A named folder keeps everything, so a test or a second profile touches nothing of the user's.
TEST_F(DataFolderTest, ANamedFolderHoldsTheCacheAndTheSettingsToo) {
    ScopedEnv cache("XDG_CACHE_HOME", temp / "cache");
    ScopedEnv config("XDG_CONFIG_HOME", temp / "config");
    for (const bool byFlag : {true, false}) {
        // The flag's choice from the first pass would otherwise win over the environment in the
        // second.
        DataFolder::Reset();
        const std::string named = temp / (byFlag ? "flag" : "env");
        ScopedEnv env("MUMBO_DATA_DIR", byFlag ? std::nullopt : std::optional<std::string>(named));
        if (byFlag) DataFolder::Set(named);
        // The cache gets a subfolder of its own, while settings lie directly beside the progress.
        EXPECT_EQ(DataFolder::CachePath(), named + "/made");
        EXPECT_EQ(DataFolder::ConfigPath(), named);
    }
    EXPECT_FALSE(std::filesystem::exists(temp / "cache"));
    EXPECT_FALSE(std::filesystem::exists(temp / "config"));
}

// The folder earlier versions kept progress in, under XDG_DATA_HOME.
class OldFolderTest : public DataFolderTest {
  protected:
    // Lays out the old folder before DataFolder is asked for anything. The cached file and the
    // lock are not in the list of files because they are not expected to move.
    void SetUp() override {
        DataFolderTest::SetUp();
        std::filesystem::create_directories(old + "/made");
        for (const auto& [name, bytes] : files) TempFolder::Write(old + "/" + name, bytes);
        TempFolder::Write(old + "/made/0123.made", "cached");
        TempFolder::Write(old + "/mumbo.lock", "");
    }
    // The guards are members, so they are in force from construction, before SetUp, until the
    // fixture is destroyed. They can use temp because the base class is built first.
    ScopedEnv env{"MUMBO_DATA_DIR", std::nullopt};
    ScopedEnv data{"XDG_DATA_HOME", temp / "data"};
    ScopedEnv cache{"XDG_CACHE_HOME", temp / "cache"};
    const std::string old = temp / "data/studio/Mumbo";
    const std::string now = temp / "data/mumbo";
    // The first entry starts with a zero byte, so its length must be given: 7 written bytes plus
    // the literal's own terminator make 8. Such bytes show that the move does not treat files as
    // text.
    const std::vector<std::pair<std::string, std::string>> files{
        {"playerInfo.dat", std::string("\0\1save\xff", 8)},
        {"prefs.sqlite3", "SQLite format 3\0store"},
        {"last-run.txt", "seed 4\n0.5 tap\n"},
        {"prefs.sqlite3.damaged", "kept aside"}};
};

TEST_F(OldFolderTest, ItsProgressMovesOverOnceWithTheSameBytes) {
    DataFolder::Claim();
    for (const auto& [name, bytes] : files) EXPECT_EQ(TempFolder::Read(now + "/" + name), bytes) << name;
    EXPECT_FALSE(std::filesystem::exists(now + "/made"));  // the cache is made again, in its own folder
    EXPECT_FALSE(std::filesystem::exists(old));
    // The parent folder is left empty by the move and has to go as well.
    EXPECT_FALSE(std::filesystem::exists(temp / "data/studio"));
    // A later start finds nothing to move and keeps what it has.
    DataFolder::Release();
    TempFolder::Write(now + "/playerInfo.dat", "newer");
    DataFolder::Claim();
    EXPECT_EQ(TempFolder::Read(now + "/playerInfo.dat"), "newer");
}

TEST_F(OldFolderTest, ANameTheNewFolderHasStaysInTheOldOne) {
    std::filesystem::create_directories(now);
    TempFolder::Write(now + "/playerInfo.dat", "played with this version");
    DataFolder::Claim();
    EXPECT_EQ(TempFolder::Read(now + "/playerInfo.dat"), "played with this version");
    // The move is decided file by file: this one stays behind because its name is taken, while the
    // database next to it still goes over.
    EXPECT_EQ(TempFolder::Read(old + "/playerInfo.dat"), files[0].second);
    EXPECT_EQ(TempFolder::Read(now + "/prefs.sqlite3"), files[1].second);
    EXPECT_FALSE(std::filesystem::exists(old + "/prefs.sqlite3"));
}

TEST_F(OldFolderTest, NothingMovesWhileAGameOfTheOldVersionHoldsIt) {
    // Plays the older game from within this process. A flock lock belongs to the open file and not
    // to the process, so a second open of the same lock file meets the conflict just as another
    // program would.
    const int fd = ::open((old + "/mumbo.lock").c_str(), O_RDWR);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // Must return without throwing: a held old folder puts the move off and does not stop the
    // start.
    DataFolder::Claim();
    ::close(fd);
    for (const auto& [name, bytes] : files) EXPECT_EQ(TempFolder::Read(old + "/" + name), bytes) << name;
    EXPECT_FALSE(std::filesystem::exists(now + "/playerInfo.dat"));
}

TEST_F(DataFolderTest, ARelativeChoiceBecomesAbsolute) {
    ScopedEnv env("MUMBO_DATA_DIR", std::nullopt);
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(temp.Path());
    DataFolder::Set("rel/data");
    // Asked for while the temporary folder is still current. The current folder belongs to the
    // whole process, so it is put back before the check.
    const std::string path = DataFolder::Path();
    std::filesystem::current_path(before);
    // The system reports the current folder with links resolved, so the expected path has to be
    // resolved in the same way.
    EXPECT_EQ(path, std::filesystem::canonical(temp.Path()).string() + "/rel/data");
}

TEST_F(DataFolderTest, AFolderThatCannotBeCreatedThrowsNamingThePath) {
    TempFolder::Write(temp / "file", "x");
    // A folder cannot be made below a regular file, whatever the user's permissions. Set accepts
    // the path; the error comes when Path tries to create it.
    const std::string impossible = temp / "file/data";
    DataFolder::Set(impossible);
    try {
        DataFolder::Path();
        FAIL() << "expected IoError";
    } catch (const IoError& error) {
        EXPECT_NE(std::string(error.what()).find(impossible), std::string::npos) << error.what();
    }
}

// Whatever stands at mumbo.lock, the claim never follows it, waits on it or creates anything through it:
// it is refused, naming the lock file.
TEST_F(DataFolderTest, ALockThatIsNotARegularFileIsRefusedNamingIt) {
    struct Case {
        const char* name;
        std::function<void(const std::string& lock)> make;
    };
    const std::string elsewhere = temp / "elsewhere";
    const Case cases[] = {
        {"a dangling link",
         [&](const std::string& lock) { std::filesystem::create_symlink(elsewhere, lock); }},
        {"a link to a file",
         [&](const std::string& lock) {
             // The target has to exist, or this would be the dangling link once more.
             TempFolder::Write(elsewhere, "");
             std::filesystem::create_symlink(elsewhere, lock);
         }},
        {"a pipe", [](const std::string& lock) { ::mkfifo(lock.c_str(), 0600); }},
        {"a folder", [](const std::string& lock) { std::filesystem::create_directory(lock); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears both the folder and the link target, so that the existence check at the end sees
        // only what the current case made.
        std::filesystem::remove_all(temp / "data");
        std::filesystem::remove(elsewhere);
        std::filesystem::create_directory(temp / "data");
        const std::string lock = temp / "data/mumbo.lock";
        c.make(lock);
        DataFolder::Set(temp / "data");
        try {
            DataFolder::Claim();
            FAIL() << "claimed through " << c.name;
        } catch (const IoError& error) {
            EXPECT_NE(std::string(error.what()).find(lock), std::string::npos) << error.what();
        }
        // The target may exist only where the case itself wrote it. With the dangling link, an
        // open that follows links and creates files would have made it.
        EXPECT_EQ(std::filesystem::exists(elsewhere), std::string(c.name) == "a link to a file");
        DataFolder::Reset();
    }
}

}  // namespace
}  // namespace platform
