#include "platform/persist/RenderCache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>

#include "platform/persist/FileWriter.h"

namespace platform {
namespace {

// Header: magic, key, length of the bytes, checksum of the bytes; each 8 bytes, little-endian.
constexpr char kMagic[8] = {'M', 'U', 'M', 'B', 'O', 'R', 'C', '1'};
constexpr size_t kHeader = 32;
// Entries whose recipes changed are never asked for again; rather than track them, a folder grown past
// this is emptied at start and filled again with what is used.
constexpr uintmax_t kMostBytes = uintmax_t{64} << 20;
// An entry is at most a sprite of the largest size, or a few seconds of sound.
constexpr size_t kLargestEntry = kHeader + (size_t{2048} * 2048 * 4);

void Put64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint64_t Get64(const uint8_t* in) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t{in[i]} << (8 * i);
    return v;
}
// FNV-1a over whole words: a sprite's megabytes are checked at every start, so a byte at a time is too slow.
uint64_t Checksum(std::span<const uint8_t> bytes) {
    uint64_t h = RenderCache::kHashStart;
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        h ^= Get64(bytes.data() + i);
        h *= 1099511628211ull;
    }
    const std::string_view tail(reinterpret_cast<const char*>(bytes.data() + i), bytes.size() - i);
    return RenderCache::Hash(tail, h);
}

void EmptyIfOvergrown(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(folder, ec))
        total += e.is_regular_file(ec) ? e.file_size(ec) : 0;
    if (total <= kMostBytes) return;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".made") fs::remove(e.path(), ec);
}

/// The folder and the thread that writes into it. Never destroyed: the writer may still be busy when the
/// game quits, and an entry cut short there is only a leftover temporary file.
class Writer {
  public:
    // The lock is held while entries are handed over and while the folder changes, so that nothing is
    // handed over for a folder that has been let go.
    void Use(const std::string& folder) {
        const std::lock_guard lock(mutex_);
        files_.Settle();
        folder_.clear();
        if (folder.empty() || !Files::CreateFolders(folder)) return;
        Files::RemoveLeftoverTemporaries(folder);
        EmptyIfOvergrown(folder);
        folder_ = folder;
    }
    std::string Folder() {
        const std::lock_guard lock(mutex_);
        return folder_;
    }
    void Keep(std::string file, std::vector<uint8_t> entry) {
        const std::lock_guard lock(mutex_);
        if (!folder_.empty())
            files_.Hand(std::move(file), std::move(entry));  // a failed write leaves no entry
    }
    void Settle() { files_.Settle(); }

  private:
    std::mutex mutex_;
    std::string folder_;
    FileWriter files_;
};

Writer& TheWriter() {
    static Writer& writer = *new Writer;
    return writer;
}

std::string FileIn(const std::string& folder, uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "/%016llx.made", static_cast<unsigned long long>(key));
    return folder + name;
}

}  // namespace

void RenderCache::Use(const std::string& folder) {
    TheWriter().Use(folder);
}

bool RenderCache::on() {
    return !TheWriter().Folder().empty();
}

std::string RenderCache::FileOf(uint64_t key) {
    const std::string folder = TheWriter().Folder();
    return folder.empty() ? std::string() : FileIn(folder, key);
}

std::optional<std::vector<uint8_t>> RenderCache::Find(uint64_t key) {
    const std::string file = FileOf(key);
    if (file.empty() || !Files::Exists(file)) return std::nullopt;
    ReadResult read = Files::ReadAll(file, kLargestEntry);
    if (!read || read.bytes.size() < kHeader) return std::nullopt;
    const uint8_t* head = read.bytes.data();
    if (std::memcmp(head, kMagic, sizeof kMagic) != 0 || Get64(head + 8) != key ||
        Get64(head + 16) != read.bytes.size() - kHeader)
        return std::nullopt;
    const uint64_t checksum = Get64(head + 24);
    read.bytes.erase(read.bytes.begin(), read.bytes.begin() + kHeader);
    if (checksum != Checksum(read.bytes)) return std::nullopt;
    return std::move(read.bytes);
}

void RenderCache::Keep(uint64_t key, std::vector<uint8_t> bytes) {
    const std::string file = FileOf(key);
    if (file.empty() || bytes.size() + kHeader > kLargestEntry) return;
    std::vector<uint8_t> entry(kMagic, kMagic + sizeof kMagic);
    entry.reserve(kHeader + bytes.size());
    Put64(entry, key);
    Put64(entry, bytes.size());
    Put64(entry, Checksum(bytes));
    entry.insert(entry.end(), bytes.begin(), bytes.end());
    TheWriter().Keep(file, std::move(entry));
}

void RenderCache::Settle() {
    TheWriter().Settle();
}

uint64_t RenderCache::Hash(std::string_view bytes, uint64_t seed) {
    uint64_t h = seed;
    for (const char c : bytes) {
        h ^= static_cast<uint8_t>(c);
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t RenderCache::Hash(uint64_t number, uint64_t seed) {
    char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(number >> (8 * i));
    return Hash(std::string_view(bytes, sizeof bytes), seed);
}

}  // namespace platform
