/*
 * Drives the cache on disk through its static functions: Use picks the folder or, given an empty
 * path, turns the cache off, Keep hands over bytes under a 64-bit key, and Find gives them back or
 * nothing. Each test calls Settle between a Keep and the look at its result. The chosen folder is
 * static state that outlives a test, so the fixture sets it before and clears it after.
 */
#include "platform/persist/RenderCache.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace platform {
namespace {

using tests::TempFolder;

/// The cache in a fresh folder for one test, off again afterwards.
class RenderCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { RenderCache::Use(folder_ / "made"); }
    void TearDown() override { RenderCache::Use(""); }
    // A file that is missing or can't be opened reads as an empty vector, not as an error.
    std::vector<uint8_t> EntryFile(uint64_t key) const {
        std::ifstream in(RenderCache::FileOf(key), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The stream is a temporary, closed at the end of the statement, so a Find right after sees
    // the complete file.
    void WriteEntryFile(uint64_t key, const std::vector<uint8_t>& bytes) const {
        std::ofstream(RenderCache::FileOf(key), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    TempFolder folder_;
};

const std::vector<uint8_t> kBytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

TEST_F(RenderCacheTest, AKeptEntryIsFoundAgainAtTheNextStart) {
    EXPECT_FALSE(RenderCache::Find(7)) << "nothing kept yet";
    RenderCache::Keep(7, kBytes);
    RenderCache::Settle();
    RenderCache::Use(folder_ / "made");  // as the next start does
    EXPECT_EQ(RenderCache::Find(7), kBytes);
    EXPECT_FALSE(RenderCache::Find(8)) << "another key";
}

TEST_F(RenderCacheTest, ADamagedEntryIsIgnoredAndWrittenAnew) {
    RenderCache::Keep(7, kBytes);
    RenderCache::Settle();
    const std::vector<uint8_t> good = EntryFile(7);
    // An entry takes 32 bytes more than what it keeps, here 44. The assert stops the test early
    // because the cases below cut and change this copy.
    ASSERT_EQ(good.size(), 32 + kBytes.size());
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases = {{"empty", {}},
                               {"cut short", {good.begin(), good.end() - 1}},
                               {"longer than it says", good},
                               {"a byte changed", good},
                               {"not ours", std::vector<uint8_t>(good.size(), 'x')}};
    cases[2].file.push_back(0);
    cases[3].file.back() ^= 0x40;
    // Each round ends with a good entry in place, so the cases don't depend on one another. The
    // second Find also shows that Keep replaces a bad file instead of leaving it because the name
    // is taken.
    for (const Case& c : cases) {
        WriteEntryFile(7, c.file);
        EXPECT_FALSE(RenderCache::Find(7)) << c.what;
        RenderCache::Keep(7, kBytes);
        RenderCache::Settle();
        EXPECT_EQ(RenderCache::Find(7), kBytes) << c.what << ": written anew";
    }
    // An entry moved to another key's name is not that key's.
    std::filesystem::copy_file(RenderCache::FileOf(7), RenderCache::FileOf(9));
    EXPECT_FALSE(RenderCache::Find(9));
}

TEST_F(RenderCacheTest, OffMeansNothingIsReadOrWritten) {
    RenderCache::Keep(7, kBytes);
    RenderCache::Settle();
    RenderCache::Use("");
    EXPECT_FALSE(RenderCache::on());
    // The entry for 7 is still on disk, so a miss here means that the folder isn't consulted.
    EXPECT_FALSE(RenderCache::Find(7));
    RenderCache::Keep(8, kBytes);
    RenderCache::Settle();
    EXPECT_FALSE(std::filesystem::exists(folder_ / "made/0000000000000008.made"));
}

}  // namespace
}  // namespace platform
