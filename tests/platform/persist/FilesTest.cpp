/*
 * Checks whole-file replacement, reading, keeping files aside and folder creation against the real
 * file system. Each test gets a folder of its own from the fixture, puts its starting state in
 * place, acts through Files, and then compares the content, the mode or the names that are left.
 * The names matter as much as the content, because a forgotten temporary file shows up there.
 * Failures that a disk seldom gives on demand are forced through a fault hook that belongs to no
 * object, so it is set just before the step under test and cleared afterwards.
 */
#include "platform/persist/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

using tests::TempFolder;

class FilesTest : public ::testing::Test {
  protected:
    // Runs even when an ASSERT ends the test body early, so a forced failure cannot leak into the
    // next test.
    void TearDown() override { Files::SetFaultHook({}); }

    TempFolder folder;
    // Built from `folder`, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    std::string file = folder / "playerInfo.dat";
};

TEST_F(FilesTest, ReplaceAtomicallyCreatesAndReplacesLeavingNothingElse) {
    ASSERT_TRUE(Files::ReplaceAtomically(file, "first"));
    EXPECT_EQ(TempFolder::Read(file), "first");
    ASSERT_TRUE(Files::ReplaceAtomically(file, "second, longer"));
    EXPECT_EQ(TempFolder::Read(file), "second, longer");
    // The whole listing is compared, not just the one name, so a temporary file left by either of
    // the two replacements fails the test.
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
    // Both writes have succeeded by now, yet a reader of the path still gets the old content.
    // Until Close the new bytes must stay under another name.
    EXPECT_EQ(TempFolder::Read(file), "old");
    ASSERT_TRUE(out.Close()) << out.Error();
    EXPECT_EQ(TempFolder::Read(file), "new bytes");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"playerInfo.dat"});
}

TEST_F(FilesTest, DestroyingAnUnclosedFileKeepsTheOldOne) {
    TempFolder::Write(file, "old");
    {
        // The inner block ends the life of `out` without a Close. Its destructor has to throw the
        // half-written content away and remove the temporary file, since leaving early is how a
        // caller gives up a save.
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
    // A hook that returns true makes that step fail. It holds a reference to `failing`, a local of
    // this test, so no Files call may follow the test body until TearDown has removed the hook.
    Files::SetFaultHook([&](FileStep step, const std::string&) { return step == failing; });

    const IoStatus status = Files::ReplaceAtomically(file, "new content");
    EXPECT_FALSE(status);
    EXPECT_NE(status.error.find(file), std::string::npos) << status.error;
    EXPECT_EQ(TempFolder::Read(file), "old content");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"playerInfo.dat"});
}

// SyncFolder is left out on purpose: it comes after the rename, when the new file is already in
// place, so the old content could not be expected there. A test of its own covers it below.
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
                                 // Gives the lambda a result for a step outside the list above. A
                                 // step added to the list but not to this switch would be called
                                 // OtherStep, and two such steps would clash, as test names must
                                 // be unique.
                                 default:
                                     return "OtherStep";
                             }
                         });

TEST_F(FilesTest, AFailedWriteFailsTheCloseToo) {
    TempFolder::Write(file, "old");
    OutputFile out = Files::CreateReplacing(file);
    Files::SetFaultHook([](FileStep step, const std::string&) { return step == FileStep::Write; });
    EXPECT_FALSE(out.Write("x"));
    // With the hook gone, nothing forces the second write or the Close to fail. That both still do
    // shows that the first failure sticks to the file, so a caller that checks nothing but Close
    // cannot publish content with a gap in it.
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
    // A false status therefore does not prove that the old file is still there. Here the rename
    // has happened and what failed is making it durable, so a caller may not conclude from the
    // failure that the path holds the old content.
    EXPECT_FALSE(status);
    EXPECT_NE(status.error.find("sync"), std::string::npos) << status.error;
    EXPECT_EQ(TempFolder::Read(file), "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"playerInfo.dat"});
}

TEST_F(FilesTest, WritingIntoAMissingFolderFailsAtCreation) {
    const std::string nowhere = folder / "missing/playerInfo.dat";
    OutputFile out = Files::CreateReplacing(nowhere);
    EXPECT_FALSE(out.IsOpen());
    // The error has to name the path the caller asked for, not just the temporary one. The later
    // Write and Close on the unopened file must return false rather than crash.
    EXPECT_NE(out.Error().find(nowhere), std::string::npos) << out.Error();
    EXPECT_FALSE(out.Write("x"));
    EXPECT_FALSE(out.Close());
    EXPECT_FALSE(Files::ReplaceAtomically(nowhere, "x"));
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(FilesTest, WritingIntoAReadOnlyFolderKeepsTheOldFile) {
    // Root may write into a folder whatever its mode says, so the failure this test waits for
    // would not come.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    TempFolder::Write(file, "old");
    // Mode 0500 takes away the right to add or rename entries. The old file itself stays writable,
    // so this also catches an implementation that falls back to overwriting it in place.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0500), 0);
    // The mode is put back straight after the call and before the checks, so the folder is
    // writable again whatever they find.
    const IoStatus status = Files::ReplaceAtomically(file, "new");
    ::chmod(folder.Path().c_str(), 0700);
    EXPECT_FALSE(status);
    EXPECT_EQ(TempFolder::Read(file), "old");
}

TEST_F(FilesTest, ReplacingAFolderFailsAndRemovesTheTemporaryFile) {
    const std::string sub = folder / "sub";
    ASSERT_TRUE(std::filesystem::create_directory(sub));
    // Something inside the folder rules out a replacement that first removes an empty folder. The
    // listing afterwards must show `sub` alone, without the temporary file.
    TempFolder::Write(sub + "/inside", "x");
    EXPECT_FALSE(Files::ReplaceAtomically(sub, "data"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"sub"});
}

// An output path that is no regular file is never replaced by one: a device or a pipe is written in
// place, a link leads to the file it names, and what cannot be written that way is refused, named.
TEST_F(FilesTest, WhatStandsAtAnOutputPathIsWrittenThroughOrRefusedNeverReplaced) {
    const std::string path = folder / "out";
    auto kind = [&] {
        struct stat info {};
        // lstat looks at the link itself. With stat, a link to a file would be reported as a file,
        // and a link replaced by a regular file would go unnoticed.
        if (::lstat(path.c_str(), &info) != 0) return std::string("nothing");
        if (S_ISLNK(info.st_mode)) return "a link to " + std::filesystem::read_symlink(path).string();
        if (S_ISFIFO(info.st_mode)) return std::string("a pipe");
        return std::string(S_ISREG(info.st_mode) ? "a file" : "something else");
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        // Whether the write must succeed. When it is false, the error must hold both `mentions`
        // and the path.
        bool written;
        std::string mentions;  // in the refusal
    };
    const std::string target = folder / "target";
    const Case cases[] = {
        {"a link to the null device", [&] { std::filesystem::create_symlink("/dev/null", path); }, true, ""},
        {"a link to a file",
         [&] {
             TempFolder::Write(target, "old");
             std::filesystem::create_symlink(target, path);
         },
         true, ""},
        {"a link to nothing", [&] { std::filesystem::create_symlink(target, path); }, false,
         "a link to nothing"},
        {"a pipe nobody reads", [&] { ::mkfifo(path.c_str(), 0600); }, false, "no process reads that pipe"},
        {"a folder", [&] { std::filesystem::create_directory(path); }, false, "is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from nothing. Removing a link does not touch what it leads to, so the
        // target left by an earlier case needs a removal of its own.
        std::filesystem::remove_all(path);
        std::filesystem::remove(target);
        c.make();
        const std::string before = kind();
        const IoStatus status = Files::ReplaceAtomically(path, "new");
        EXPECT_EQ(bool(status), c.written) << status.error;
        EXPECT_NE(status.error.find(c.mentions), std::string::npos) << status.error;
        if (!c.written) {
            EXPECT_NE(status.error.find(path), std::string::npos) << status.error;
        }
        EXPECT_EQ(kind(), before);
        // Besides keeping the linked file, this catches a dangling link whose target gets created
        // by the write. The name is made a std::string because comparing two char pointers would
        // compare addresses.
        EXPECT_EQ(std::filesystem::exists(target), std::string(c.name) == "a link to a file");
        if (std::filesystem::exists(target)) {
            EXPECT_EQ(TempFolder::Read(target), "new");
        }
        // `out` itself is always there, and `target` joins it in the one case that makes it: 2
        // names or 1, and anything more is a leftover.
        EXPECT_EQ(folder.Names().size(), std::filesystem::exists(target) ? 2u : 1u)
            << "a temporary file is left";
    }
}

TEST_F(FilesTest, APipeWithAReaderIsWrittenInPlace) {
    const std::string pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Without O_NONBLOCK this open would wait for a writer, and the writer is opened further down
    // in the same thread, so the test would hang. The reader has to come first because a pipe
    // without one is refused.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    OutputFile out = Files::CreateReplacing(pipe);
    ASSERT_TRUE(out.IsOpen()) << out.Error();
    EXPECT_TRUE(out.InPlace());
    EXPECT_TRUE(out.Write("through the pipe"));
    EXPECT_TRUE(out.Publish()) << "a pipe has nothing to publish, and that is no failure";
    EXPECT_TRUE(out.Close()) << out.Error();
    // Zeroed and longer than the message, so the 16 bytes read are followed by a zero and `got`
    // can be turned into a string.
    char got[64] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 16);
    ::close(reader);
    EXPECT_EQ(std::string(got), "through the pipe");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"pipe"});
}

// Published, a file is in place as far as it was written, and grows in place from then on.
TEST_F(FilesTest, APublishedFileIsInPlaceAndGoesOnGrowing) {
    TempFolder::Write(file, "old");
    OutputFile out = Files::CreateReplacing(file);
    ASSERT_TRUE(out.Write("first part"));
    EXPECT_EQ(TempFolder::Read(file), "old");
    ASSERT_TRUE(out.Publish()) << out.Error();
    // Publish has to bring the bytes written so far to disk under the final name while `out` stays
    // open, so nothing may be held back in a buffer at this point.
    EXPECT_EQ(TempFolder::Read(file), "first part");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"playerInfo.dat"});
    ASSERT_TRUE(out.Write(", second part"));
    ASSERT_TRUE(out.Close()) << out.Error();
    EXPECT_EQ(TempFolder::Read(file), "first part, second part");
}

TEST_F(FilesTest, ReadAllReturnsTheBytesOrSaysWhy) {
    // The explicit length 3 keeps the zero byte, at which a plain literal would end. A reader that
    // treats the content as a C string would return one byte.
    TempFolder::Write(file, std::string("a\0b", 3));
    const ReadResult read = Files::ReadAll(file);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.bytes, (std::vector<std::uint8_t>{'a', 0, 'b'}));

    const ReadResult missing = Files::ReadAll(folder / "nope");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find(folder / "nope"), std::string::npos) << missing.error;

    EXPECT_FALSE(Files::ReadAll(folder.Path()));  // a folder is no file

    // The second argument caps the size in bytes. The file has 3, so a cap of 2 must give an error
    // and not the first two bytes.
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
    // Forces a gap in the numbering: the first round takes ".damaged", the second finds that and
    // "-2" occupied and goes on to "-3".
    TempFolder::Write(file + ".damaged-2", "kept by hand");  // a name already taken is passed over
    for (int i = 0; i < 2; ++i) {
        TempFolder::Write(file, damages[i]);
        const KeptAside kept = Files::KeepAside(file, ".damaged");
        ASSERT_TRUE(kept) << kept.error;
        EXPECT_EQ(kept.path, file + names[i]);
        // The file is moved, not copied, so its old name is free. The call after the loop relies
        // on this to find nothing to keep.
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
    // An unusual mode for the folder that already exists, so that the check at the end would
    // notice if CreateFolders tightened it to 0700. The trailing slash in the next call must be
    // accepted as well.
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
    // A component of the path is a regular file, so no folder can be made below it. The error must
    // name that file's path, which is also the beginning of the path asked for.
    EXPECT_NE(status.error.find(file), std::string::npos) << status.error;
}

}  // namespace
}  // namespace platform
