#include "platform/persist/FileWriter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/TempFolder.h"

namespace platform {
namespace {

using tests::TempFolder;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A process forked after the writer's thread started has no such thread: its writes must still be made,
// and waiting for them must end. The child gives up after ten seconds, so that a fault fails here
// instead of hanging the run.
TEST(FileWriter, AForkedProcessWritesAndSettlesOnItsOwn) {
    static FileWriter& writer = *new FileWriter;
    TempFolder folder;
    writer.Hand(folder.Path() + "/parent", Bytes("before"));
    writer.Settle();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(10);
        writer.Hand(folder.Path() + "/child", Bytes("from the child"));
        writer.Settle();
        std::_Exit(TempFolder::Read(folder.Path() + "/child") == "from the child" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child hung or crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    writer.Hand(folder.Path() + "/parent", Bytes("after"));
    writer.Settle();
    EXPECT_EQ(TempFolder::Read(folder.Path() + "/parent"), "after") << "the parent's writer goes on";
}

}  // namespace
}  // namespace platform
