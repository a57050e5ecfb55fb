#include "platform/persist/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

using tests::TempFolder;

class FilesTest : public ::testing::Test {
  protected:
    void TearDown() override { Files::SetFaultHook({}); }

    TempFolder folder;
    std::string file = folder / "playerInfo.dat";
};

TEST_F(FilesTest, ReplaceAtomicallyCreatesAndReplacesLeavingNothingElse) {
    ASSERT_TRUE(Files::ReplaceAtomically(file, "first"));
    EXPECT_EQ(TempFolder::Read(file), "first");
    ASSERT_TRUE(Files::ReplaceAtomically(file, "second, longer"));
    EXPECT_EQ(TempFolder::Read(file), "second, longer");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"playerInfo.dat"});

    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FilesTest, StreamCreateWriteCloseReplacesOnlyAtClose) {
    TempFolder::Write(file, "old");
    OutputFile out = Files::CreateReplacing(file);
    ASSERT_TRUE(out.IsOpen()) << out.Error();
    ASSERT_TRUE(out.Write("new "));
    ASSERT_TRUE(out.Write(std::vector<std::uint8_t>{'b', 'y', 't', 'e', 's'}));
    EXPECT_EQ(TempFolder::Read(file), "old");
    ASSERT_TRUE(out.Close()) << out.Error();
    EXPECT_EQ(TempFolder::Read(file), "new bytes");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"playerInfo.dat"});
}

TEST_F(FilesTest, DestroyingAnUnclosedFileKeepsTheOldOne) {
    TempFolder::Write(file, "old");
    {
        OutputFile out = Files::CreateReplacing(file);
        ASSERT_TRUE(out.Write("half a sa"));
    }
    EXPECT_EQ(TempFolder::Read(file), "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"playerInfo.dat"});
}

// Whichever step fails, the caller hears of it, the old file is whole and no temporary file is left.
class FailedReplaceTest : public FilesTest, public ::testing::WithParamInterface<FileStep> {};

TEST_P(FailedReplaceTest, LeavesTheOldFileWhole) {
    TempFolder::Write(file, "old content");
    const FileStep failing = GetParam();
    Files::SetFaultHook([&](FileStep step, const std::string&) { return step == failing; });

    const IoStatus status = Files::ReplaceAtomically(file, "new content");
    EXPECT_FALSE(status);
    EXPECT_NE(status.error.find(file), std::string::npos) << status.error;
    EXPECT_EQ(TempFolder::Read(file), "old content");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"playerInfo.dat"});
}

INSTANTIATE_TEST_SUITE_P(EveryStepBeforeTheRename, FailedReplaceTest,
                         ::testing::Values(FileStep::CreateTemp, FileStep::Write, FileStep::SyncFile,
                                           FileStep::CloseFile, FileStep::Rename),
                         [](const auto& info) {
                             switch (info.param) {
                                 case FileStep::CreateTemp:
                                     return "CreateTemp";
                                 case FileStep::Write:
                                     return "Write";
                                 case FileStep::SyncFile:
                                     return "SyncFile";
                                 case FileStep::CloseFile:
                                     return "CloseFile";
                                 case FileStep::Rename:
                                     return "Rename";
                                 default:
                                     return "OtherStep";
                             }
                         });

TEST_F(FilesTest, AFailedWriteFailsTheCloseToo) {
    TempFolder::Write(file, "old");
    OutputFile out = Files::CreateReplacing(file);
    Files::SetFaultHook([](FileStep step, const std::string&) { return step == FileStep::Write; });
    EXPECT_FALSE(out.Write("x"));
    Files::SetFaultHook({});
    EXPECT_FALSE(out.Write("y"));
    EXPECT_FALSE(out.Close());
    EXPECT_FALSE(out.Error().empty());
    EXPECT_EQ(TempFolder::Read(file), "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"playerInfo.dat"});
}

TEST_F(FilesTest, AFailedFolderSyncIsReportedThoughTheNewFileIsInPlace) {
    TempFolder::Write(file, "old");
    Files::SetFaultHook([](FileStep step, const std::string&) { return step == FileStep::SyncFolder; });
    const IoStatus status = Files::ReplaceAtomically(file, "new");
    EXPECT_FALSE(status);
    EXPECT_NE(status.error.find("sync"), std::string::npos) << status.error;
    EXPECT_EQ(TempFolder::Read(file), "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"playerInfo.dat"});
}

TEST_F(FilesTest, WritingIntoAMissingFolderFailsAtCreation) {
    const std::string nowhere = folder / "missing/playerInfo.dat";
    OutputFile out = Files::CreateReplacing(nowhere);
    EXPECT_FALSE(out.IsOpen());
    EXPECT_NE(out.Error().find(nowhere), std::string::npos) << out.Error();
    EXPECT_FALSE(out.Write("x"));
    EXPECT_FALSE(out.Close());
    EXPECT_FALSE(Files::ReplaceAtomically(nowhere, "x"));
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(FilesTest, WritingIntoAReadOnlyFolderKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    TempFolder::Write(file, "old");
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0500), 0);
    const IoStatus status = Files::ReplaceAtomically(file, "new");
    ::chmod(folder.Path().c_str(), 0700);
    EXPECT_FALSE(status);
    EXPECT_EQ(TempFolder::Read(file), "old");
}

TEST_F(FilesTest, ReplacingAFolderFailsAndRemovesTheTemporaryFile) {
    const std::string sub = folder / "sub";
    ASSERT_TRUE(std::filesystem::create_directory(sub));
    TempFolder::Write(sub + "/inside", "x");
    EXPECT_FALSE(Files::ReplaceAtomically(sub, "data"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"sub"});
}

TEST_F(FilesTest, ReadAllReturnsTheBytesOrSaysWhy) {
    TempFolder::Write(file, std::string("a\0b", 3));
    const ReadResult read = Files::ReadAll(file);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.bytes, (std::vector<std::uint8_t>{'a', 0, 'b'}));

    const ReadResult missing = Files::ReadAll(folder / "nope");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find(folder / "nope"), std::string::npos) << missing.error;

    EXPECT_FALSE(Files::ReadAll(folder.Path()));  // a folder is no file

    const ReadResult tooLarge = Files::ReadAll(file, 2);
    EXPECT_FALSE(tooLarge);
    EXPECT_NE(tooLarge.error.find("larger"), std::string::npos) << tooLarge.error;
}

TEST_F(FilesTest, OpenExistingReadsAndNeverCreates) {
    InputFile absent = Files::OpenExisting(file);
    EXPECT_FALSE(absent.IsOpen());
    EXPECT_FALSE(absent.Error().empty());
    EXPECT_FALSE(Files::Exists(file));
    EXPECT_TRUE(folder.Names().empty());

    TempFolder::Write(file, "saved");
    ASSERT_TRUE(Files::Exists(file));
    InputFile in = Files::OpenExisting(file);
    ASSERT_TRUE(in.IsOpen()) << in.Error();
    const ReadResult read = in.ReadToEnd();
    in.Close();
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), "saved");
    EXPECT_FALSE(in.IsOpen());
}

TEST_F(FilesTest, ExistsOnlyForRegularFiles) {
    EXPECT_FALSE(Files::Exists(folder.Path()));
    EXPECT_FALSE(Files::Exists(folder / "nope"));
    TempFolder::Write(file, "");
    EXPECT_TRUE(Files::Exists(file));
}

TEST_F(FilesTest, KeepAsideNeverReplacesACopyKeptEarlier) {
    const char* damages[] = {"first damage", "second damage"};
    const char* names[] = {".damaged", ".damaged-3"};
    TempFolder::Write(file + ".damaged-2", "kept by hand");  // a name already taken is passed over
    for (int i = 0; i < 2; ++i) {
        TempFolder::Write(file, damages[i]);
        const KeptAside kept = Files::KeepAside(file, ".damaged");
        ASSERT_TRUE(kept) << kept.error;
        EXPECT_EQ(kept.path, file + names[i]);
        EXPECT_FALSE(Files::Exists(file));
    }
    EXPECT_EQ(TempFolder::Read(file + ".damaged"), "first damage");
    EXPECT_EQ(TempFolder::Read(file + ".damaged-2"), "kept by hand");
    EXPECT_EQ(TempFolder::Read(file + ".damaged-3"), "second damage");

    const KeptAside missing = Files::KeepAside(file, ".damaged");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find(file), std::string::npos) << missing.error;
}

TEST_F(FilesTest, CreateFoldersMakesPrivateFoldersAndKeepsExistingOnes) {
    const std::string deep = folder / "a/b/c";
    ASSERT_TRUE(Files::CreateFolders(deep));
    for (const std::string& made : {folder / "a", folder / "a/b", deep}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    EXPECT_TRUE(Files::CreateFolders(deep + "/"));
    struct stat info {};
    ASSERT_EQ(::stat(folder.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
}

TEST_F(FilesTest, CreateFoldersFailsUnderAFile) {
    TempFolder::Write(file, "x");
    const IoStatus status = Files::CreateFolders(file + "/inner");
    EXPECT_FALSE(status);
    EXPECT_NE(status.error.find(file), std::string::npos) << status.error;
}

}  // namespace
}  // namespace platform
