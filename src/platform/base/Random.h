#pragma once
// The game's random numbers: one seedable generator (xoshiro256**, seeded through splitmix64) with our own
// mappings to ranges, so that a seed gives the same sequence with every compiler and standard library.
#include <cstdint>

namespace platform {

/// A generator of its own, for code that wants a private stream (a tool, a test).
class RandomGenerator {
  public:
    /// A generator started from `seed`: the same seed gives the same sequence.
    explicit RandomGenerator(std::uint64_t seed = 0) { Seed(seed); }

    /// Starts the sequence again from `seed`.
    void Seed(std::uint64_t seed);
    /// 64 fresh random bits.
    std::uint64_t NextBits();
    /// An integer from `minInclusive` up to but excluding `maxExclusive`; `minInclusive` when
    /// `maxExclusive <= minInclusive`.
    int Range(int minInclusive, int maxExclusive) { return MapInt(NextBits(), minInclusive, maxExclusive); }
    /// A float from `min` to `max`, both included (also when `max < min`).
    float Range(float min, float max) { return MapFloat(NextBits(), min, max); }
    /// A float from 0 to 1, both included.
    float Value() { return MapUnit(NextBits()); }

    /// The mappings from 64 random bits, exposed so their ends can be tested exactly: all-zero bits give
    /// the lower end, all-one bits the upper end (`maxExclusive - 1` for integers).
    static int MapInt(std::uint64_t bits, int minInclusive, int maxExclusive);
    /// 64 bits as a float from 0 to 1, both included.
    static float MapUnit(std::uint64_t bits);
    /// 64 bits as a float from `min` to `max`, both included.
    static float MapFloat(std::uint64_t bits, float min, float max);

    /// The splitmix64 step that spreads a seed over the generator's state.
    static std::uint64_t SplitMix64(std::uint64_t& state);

  private:
    std::uint64_t s_[4];
};

/// The game's one generator, class-wide. Seeded by the runner (`--seed`); until then it is seeded once
/// from the system's entropy.
class Random {
  public:
    /// Starts the game's sequence from `seed`.
    static void Seed(std::uint64_t seed);
    /// Seeds from the system's entropy and returns the seed used, so a run can be repeated.
    static std::uint64_t SeedFromEntropy();
    /// The seed last given (or drawn).
    static std::uint64_t CurrentSeed();

    /// An integer from `minInclusive` up to but excluding `maxExclusive` (see RandomGenerator::Range).
    static int Range(int minInclusive, int maxExclusive) {
        return Generator().Range(minInclusive, maxExclusive);
    }
    /// A float from `min` to `max`, both included.
    static float Range(float min, float max) { return Generator().Range(min, max); }
    /// A float from 0 to 1, both included.
    static float Value() { return Generator().Value(); }
    /// The game's generator itself.
    static RandomGenerator& Generator();
};

}  // namespace platform
