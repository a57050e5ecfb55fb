#include "platform/base/Random.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace platform {

namespace {

constexpr std::uint64_t RotateLeft(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// Number of distinct float values Value() can produce: 2^24, spread evenly over 0..1 with both ends.
constexpr std::uint32_t kUnitSteps = (1u << 24) - 1;

}  // namespace

std::uint64_t RandomGenerator::SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void RandomGenerator::Seed(std::uint64_t seed) {
    // splitmix64 never yields four zero words in a row, so the state is never all zero.
    for (std::uint64_t& word : s_) word = SplitMix64(seed);
}

std::uint64_t RandomGenerator::NextBits() {
    const std::uint64_t result = RotateLeft(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = RotateLeft(s_[3], 45);
    return result;
}

int RandomGenerator::MapInt(std::uint64_t bits, int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The high 64 bits of bits * span, without 128-bit integers: bits * span / 2^64 lies in [0, span).
    // Its bias is below span / 2^64, far beneath anything a game can notice.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    const std::uint64_t high = (bits >> 32) * span;
    const std::uint64_t low = (bits & 0xFFFFFFFFull) * span;
    const std::uint64_t offset = (high + (low >> 32)) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(offset));
}

float RandomGenerator::MapUnit(std::uint64_t bits) {
    const auto step = static_cast<std::uint32_t>(bits >> 40);  // the top 24 bits: 0 .. kUnitSteps
    return static_cast<float>(static_cast<double>(step) / kUnitSteps);
}

float RandomGenerator::MapFloat(std::uint64_t bits, float min, float max) {
    const float t = MapUnit(bits);
    // The upper end exactly, whatever rounding min + (max - min) * 1 would give.
    if (t == 1.0f) return max;
    const double value = min + (static_cast<double>(max) - min) * t;
    return std::clamp(static_cast<float>(value), std::min(min, max), std::max(min, max));
}

namespace {

struct GameRandom {
    RandomGenerator generator;
    std::uint64_t seed = 0;
    bool seeded = false;
};

GameRandom& Game() {
    static GameRandom game;
    return game;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    Game().generator.Seed(seed);
    Game().seed = seed;
    Game().seeded = true;
}

std::uint64_t Random::SeedFromEntropy() {
    std::random_device device;
    const std::uint64_t seed =
        (std::uint64_t{device()} << 32) ^ device() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Seed(seed);
    return seed;
}

std::uint64_t Random::CurrentSeed() {
    Generator();
    return Game().seed;
}

RandomGenerator& Random::Generator() {
    if (!Game().seeded) SeedFromEntropy();
    return Game().generator;
}

}  // namespace platform
