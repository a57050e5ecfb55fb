#pragma once
// What the game makes from its recipes (synthesised clips, rasterised sprites), kept in the data folder so
// that the next start reads it back instead of making it again. An entry is known by a key, a hash of
// everything that went into it (the recipe's text, the size or rate, the maker's version), so a changed
// recipe simply finds nothing. Entries are checked before they are trusted: a file of the wrong size, for
// another key or failing its checksum is ignored, and the next Keep writes it anew. Entries are written by
// a thread of their own, atomically; a cache that cannot be written is just not used.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class RenderCache {
  public:
    /// Keeps entries in `folder` from now on (created if need be), and clears out what an interrupted
    /// write left there. An empty path turns the cache off, as it is until the first call, so tests and
    /// tools make everything afresh unless they ask.
    static void Use(const std::string& folder);
    /// Whether entries are kept (a folder was given to Use).
    static bool on();

    /// The bytes kept under `key`: nothing when there is no entry or it does not check out. Never throws.
    static std::optional<std::vector<uint8_t>> Find(uint64_t key);
    /// Keeps `bytes` under `key`, replacing what was there. Returns at once; the writing thread does the
    /// rest. Nothing happens while the cache is off.
    static void Keep(uint64_t key, std::vector<uint8_t> bytes);
    /// Waits until everything handed to Keep so far is written (or has failed). For tests.
    static void Settle();
    /// The file an entry lives in. For tests.
    static std::string FileOf(uint64_t key);

    /// A 64-bit hash of `bytes`, continued from `seed` (FNV-1a): chain it over the parts of a key.
    static uint64_t Hash(std::string_view bytes, uint64_t seed = kHashStart);
    /// The same hash over the eight bytes of a number, for the sizes and versions in a key.
    static uint64_t Hash(uint64_t number, uint64_t seed);
    static constexpr uint64_t kHashStart = 14695981039346656037ull;
};

}  // namespace platform
