/*
 * Checks the random numbers at two levels. The static mapping functions get chosen bit patterns,
 * so the ends of a range are tested directly and not left to chance. The generators are run from
 * fixed seeds, which makes every sequence repeatable, and the shared game generator is compared
 * with itself after reseeding.
 */
#include "platform/base/Random.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

#include "support/CaseName.h"

namespace platform {
namespace {

// The lowest and highest raw draws, which must land on the two ends of any range.
constexpr std::uint64_t kNoBits = 0;
constexpr std::uint64_t kAllBits = ~std::uint64_t{0};

struct IntRangeCase {
    int min, max;
};

// "From0To52", "FromMinus10ToMinus3".
struct RangeName {
    // A template, so one namer serves the int and the float cases.
    template <class Info>
    std::string operator()(const Info& info) const {
        const auto [min, max] = info.param;
        return "From" + TestName(min) + "To" + TestName(max);
    }
};

class IntRangeEndsTest : public ::testing::TestWithParam<IntRangeCase> {};

TEST_P(IntRangeEndsTest, LowestBitsGiveMinAndHighestGiveMaxMinusOne) {
    const auto [min, max] = GetParam();
    EXPECT_EQ(RandomGenerator::MapInt(kNoBits, min, max), min);
    EXPECT_EQ(RandomGenerator::MapInt(kAllBits, min, max), max - 1);
}

// The last range is 2^32 - 1 wide, which does not fit in an int, so its width has to be worked out
// in a larger type.
INSTANTIATE_TEST_SUITE_P(Ranges, IntRangeEndsTest,
                         ::testing::Values(IntRangeCase{0, 1}, IntRangeCase{0, 2}, IntRangeCase{0, 52},
                                           IntRangeCase{-5, 5}, IntRangeCase{-10, -3},
                                           IntRangeCase{std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max()}),
                         RangeName());

TEST(RandomTest, AnEmptyOrReversedIntRangeGivesItsLowerBound) {
    RandomGenerator random(1);
    EXPECT_EQ(random.Range(3, 3), 3);
    EXPECT_EQ(random.Range(5, 2), 5);
    // The highest bits would give max - 1 = 6 by the usual rule; an empty range must give 7.
    EXPECT_EQ(RandomGenerator::MapInt(kAllBits, 7, 7), 7);
}

TEST(RandomTest, IntRangeNeverReachesItsUpperBoundAndReachesEveryOtherValue) {
    RandomGenerator random(2024);
    std::set<int> seen;
    // With five possible values, 10000 draws leave practically no chance of missing one, and the
    // fixed seed makes the outcome the same each run.
    for (int i = 0; i < 10000; ++i) {
        const int value = random.Range(-2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 3);
        seen.insert(value);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
}

TEST(RandomTest, IntRangeSplitsTheBitsEvenly) {
    // Four equal quarters of the 64-bit space map to 0, 1, 2, 3.
    constexpr std::uint64_t quarter = std::uint64_t{1} << 62;
    for (std::uint64_t q = 0; q < 4; ++q) {
        // Both ends of each quarter are tried, so a boundary that is off by a single raw value
        // shows up.
        EXPECT_EQ(RandomGenerator::MapInt(q * quarter, 0, 4), static_cast<int>(q));
        EXPECT_EQ(RandomGenerator::MapInt(q * quarter + (quarter - 1), 0, 4), static_cast<int>(q));
    }
}

TEST(RandomTest, UnitValueIncludesBothEnds) {
    EXPECT_EQ(RandomGenerator::MapUnit(kNoBits), 0.0f);
    EXPECT_EQ(RandomGenerator::MapUnit(kAllBits), 1.0f);
    // 2^40 is 2^-24 of the 64-bit space, the distance from 1.0f to the next float below it. One
    // such step inside either end must already leave that end.
    EXPECT_LT(RandomGenerator::MapUnit(kAllBits - (std::uint64_t{1} << 40)), 1.0f);
    EXPECT_GT(RandomGenerator::MapUnit(std::uint64_t{1} << 40), 0.0f);
}

struct FloatRangeCase {
    float min, max;
};

class FloatRangeEndsTest : public ::testing::TestWithParam<FloatRangeCase> {};

TEST_P(FloatRangeEndsTest, IncludesBothEndsExactlyAndStaysWithin) {
    const auto [min, max] = GetParam();
    // Exact equality matters: in floats, min + (max - min) need not give max back.
    EXPECT_EQ(RandomGenerator::MapFloat(kNoBits, min, max), min);
    EXPECT_EQ(RandomGenerator::MapFloat(kAllBits, min, max), max);
    RandomGenerator random(99);
    for (int i = 0; i < 2000; ++i) {
        const float value = random.Range(min, max);
        // A reversed range such as 2 to -2 is allowed and still starts at its first value, so the
        // bounds are sorted before comparing.
        ASSERT_GE(value, std::min(min, max));
        ASSERT_LE(value, std::max(min, max));
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, FloatRangeEndsTest,
                         ::testing::Values(FloatRangeCase{0.0f, 1.0f}, FloatRangeCase{0.1f, 0.7f},
                                           FloatRangeCase{-3.3f, 7.9f}, FloatRangeCase{5.0f, 5.0f},
                                           FloatRangeCase{2.0f, -2.0f}, FloatRangeCase{1e-30f, 1e30f}),
                         RangeName());

TEST(RandomTest, SplitMix64GivesItsPublishedSequence) {
    std::uint64_t state = 0;
    // The state is passed by reference and moves on with each call, so these are three successive
    // values.
    EXPECT_EQ(RandomGenerator::SplitMix64(state), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(RandomGenerator::SplitMix64(state), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(RandomGenerator::SplitMix64(state), 0x06C45D188009454Full);
}

TEST(RandomTest, OneSeedGivesOneSequenceOnEveryPlatform) {
    // xoshiro256** seeded through splitmix64, checked against an independent implementation. If these
    // change, a seed no longer replays the same run.
    RandomGenerator random(12345);
    // A braced list is evaluated from left to right, so the draws are stored in sequence.
    const std::vector<std::uint64_t> first = {random.NextBits(), random.NextBits(), random.NextBits()};
    EXPECT_EQ(first, (std::vector<std::uint64_t>{13720838825685603483ull, 2398916695208396998ull,
                                                 17770384849984869256ull}));
}

TEST(RandomTest, TheGameGeneratorRepeatsAfterReseeding) {
    Random::Seed(7);
    EXPECT_EQ(Random::CurrentSeed(), 7u);
    std::vector<float> once;
    for (int i = 0; i < 20; ++i)
        once.push_back(Random::Range(0, 100) + Random::Range(-1.0f, 1.0f) + Random::Value());
    Random::Seed(7);
    std::vector<float> again;
    for (int i = 0; i < 20; ++i)
        again.push_back(Random::Range(0, 100) + Random::Range(-1.0f, 1.0f) + Random::Value());
    EXPECT_EQ(once, again);

    Random::Seed(8);
    std::vector<float> other;
    for (int i = 0; i < 20; ++i)
        other.push_back(Random::Range(0, 100) + Random::Range(-1.0f, 1.0f) + Random::Value());
    EXPECT_NE(once, other);
}

TEST(RandomTest, SeedFromEntropyReportsTheSeedItUsed) {
    const std::uint64_t seed = Random::SeedFromEntropy();
    EXPECT_EQ(Random::CurrentSeed(), seed);
    // The first draw after seeding, which a fresh generator with the reported seed must match; a
    // draw in between would put them out of step.
    const std::uint64_t drawn = Random::Generator().NextBits();
    EXPECT_EQ(RandomGenerator(seed).NextBits(), drawn);
}

}  // namespace
}  // namespace platform
