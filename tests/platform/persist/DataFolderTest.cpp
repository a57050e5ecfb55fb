/*
 * Checks which folder is picked for saved data and how it is made. A folder given to Set comes
 * first, then the MUMBO_DATA_DIR variable, then the user's preference path. Set only takes the
 * choice; Path works out the folder, creates it and throws IoError when it cannot. The choice, the
 * environment and the current directory belong to the whole process, so the tests restore them.
 */
#include "platform/persist/DataFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "support/TempFolder.h"

namespace platform {
namespace {

using tests::TempFolder;

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
  public:
    // Copies the old value before changing anything, since setenv may invalidate the pointer
    // getenv returned. An empty optional unsets the variable.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(old_); }

  private:
    void Apply(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Not copied, so the name must outlive this object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

// Gives 0 for a path that cannot be examined, so a missing folder fails the 0700 checks.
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
    ScopedEnv env("MUMBO_DATA_DIR", std::nullopt);
    const std::string chosen = temp / "a/b/data";
    // The slash at the end must be gone from Path.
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
    // The folder that lost is not even created.
    EXPECT_FALSE(std::filesystem::exists(temp / "from-env"));
}

TEST_F(DataFolderTest, TheEnvironmentWinsOverTheUserPreferencePath) {
    ScopedEnv env("MUMBO_DATA_DIR", temp / "from-env");
    EXPECT_EQ(DataFolder::Path(), temp / "from-env");
    EXPECT_EQ(ModeOf(temp / "from-env"), 0700u);
}

TEST_F(DataFolderTest, WithoutChoiceItIsTheUserPreferencePath) {
    ScopedEnv env("MUMBO_DATA_DIR", std::nullopt);
    ScopedEnv xdg("XDG_DATA_HOME", temp.Path());  // where SDL puts per-user data on Linux
    EXPECT_EQ(DataFolder::Path(), temp / "studio/Mumbo");
    EXPECT_EQ(ModeOf(temp / "studio/Mumbo"), 0700u);
}

TEST_F(DataFolderTest, ARelativeChoiceBecomesAbsolute) {
    ScopedEnv env("MUMBO_DATA_DIR", std::nullopt);
    const auto before = std::filesystem::current_path();
    // Both calls happen inside the temporary folder, and the old directory returns before the
    // check.
    std::filesystem::current_path(temp.Path());
    DataFolder::Set("rel/data");
    const std::string path = DataFolder::Path();
    std::filesystem::current_path(before);
    // The current directory is reported with symbolic links resolved, hence canonical.
    EXPECT_EQ(path, std::filesystem::canonical(temp.Path()).string() + "/rel/data");
}

TEST_F(DataFolderTest, AFolderThatCannotBeCreatedThrowsNamingThePath) {
    // A regular file stands where a parent folder is needed.
    TempFolder::Write(temp / "file", "x");
    const std::string impossible = temp / "file/data";
    DataFolder::Set(impossible);
    try {
        DataFolder::Path();
        FAIL() << "expected IoError";
    } catch (const IoError& error) {
        EXPECT_NE(std::string(error.what()).find(impossible), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace platform
