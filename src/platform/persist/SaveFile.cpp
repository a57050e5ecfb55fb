#include "platform/persist/SaveFile.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <map>
#include <mutex>

#include "platform/persist/FileWriter.h"
#include "platform/persist/Files.h"

namespace platform {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Shared with the writer's thread, under the mutex.
struct SaveState {
    std::mutex mutex;
    std::map<std::string, std::string> held;  // path -> why it must not be written over
    std::map<std::string, Bytes> handed;      // path -> handed to the writer and not yet written
    std::map<std::string, Bytes> unsaved;     // path -> the content it should have, after a failed write
    std::map<std::string, Bytes> onDisk;      // path -> what it holds, as last read or written
};

SaveState& State() {
    static SaveState& state = *new SaveState;  // the writer's thread may outlive every static
    return state;
}

// On the writer's thread.
void Written(const std::string& path, const Bytes& bytes, const IoStatus& status) {
    SaveState& s = State();
    const std::lock_guard lock(s.mutex);
    if (const auto it = s.handed.find(path); it != s.handed.end() && it->second == bytes) s.handed.erase(it);
    if (status) {
        s.unsaved.erase(path);
        s.onDisk[path] = bytes;
        return;
    }
    if (s.unsaved.insert_or_assign(path, bytes).second)
        std::cerr << "mumbo: the progress could not be saved: " << status.error << " (will try again)\n";
}

FileWriter& Writer() {
    static FileWriter& writer = *new FileWriter(Written);
    return writer;
}

// Holds a file back from writing, saying why once.
void Hold(SaveState& s, const std::string& path, const std::string& why) {
    const auto [at, added] = s.held.try_emplace(path, why);
    if (!added && at->second == why) return;
    at->second = why;
    std::cerr << "mumbo: " << why << "; playing on without writing over it\n";
}

}  // namespace

SaveFile::Contents SaveFile::Read(const std::string& path, std::size_t maxBytes) {
    SaveState& s = State();
    {
        // What this run last wanted the file to hold wins over the disk, where the writer has not put it
        // yet or could not.
        const std::lock_guard lock(s.mutex);
        if (const auto it = s.handed.find(path); it != s.handed.end()) return {Kind::Read, it->second};
        if (const auto it = s.unsaved.find(path); it != s.unsaved.end()) return {Kind::Read, it->second};
        s.onDisk.erase(path);
    }
    if (!Files::Exists(path)) {
        const std::lock_guard lock(s.mutex);
        s.held.erase(path);
        return {Kind::Missing, {}};
    }
    ReadResult read = Files::ReadAll(path, maxBytes);
    const std::lock_guard lock(s.mutex);
    if (read) {
        s.held.erase(path);
        s.onDisk[path] = read.bytes;
        return {Kind::Read, std::move(read.bytes)};
    }
    if (read.errorNumber == EFBIG) return {Kind::TooLarge, {}};
    Hold(s, path, read.error);
    return {Kind::Unreachable, {}};
}

void SaveFile::KeepDamaged(const std::string& path, const std::string& why) {
    Writer().Settle();  // nothing of ours is written there while it is moved
    SaveState& s = State();
    const std::lock_guard lock(s.mutex);
    s.onDisk.erase(path);
    const KeptAside kept = Files::KeepAside(path, ".damaged");
    if (!kept) {
        Hold(s, path, path + " is damaged (" + why + ") and cannot be kept aside: " + kept.error);
        return;
    }
    s.held.erase(path);
    std::cerr << "mumbo: " << path << " is damaged (" << why << "); kept it as " << kept.path
              << " and started afresh\n";
}

bool SaveFile::Write(const std::string& path, std::span<const std::uint8_t> bytes) {
    SaveState& s = State();
    {
        const std::lock_guard lock(s.mutex);
        if (s.held.contains(path)) return false;
        // The game saves at moments, not on changes: a save that would write what the file holds (or is
        // about to) already costs two waits for the disk and gains nothing.
        const auto handed = s.handed.find(path);
        const auto onDisk = s.onDisk.find(path);
        const Bytes* known = handed != s.handed.end()   ? &handed->second
                             : onDisk != s.onDisk.end() ? &onDisk->second
                                                        : nullptr;
        if (known && std::ranges::equal(*known, bytes)) return true;
        s.onDisk.erase(path);
        s.handed[path].assign(bytes.begin(), bytes.end());
    }
    Writer().Hand(path, Bytes(bytes.begin(), bytes.end()));
    return true;
}

void SaveFile::Settle() {
    Writer().Settle();
}

bool SaveFile::WriteUnsaved() {
    Writer().Settle();
    SaveState& s = State();
    const std::lock_guard lock(s.mutex);
    bool all = true;
    for (auto it = s.unsaved.begin(); it != s.unsaved.end();) {
        const IoStatus written = Files::ReplaceAtomically(it->first, it->second);
        if (written) {
            s.onDisk[it->first] = it->second;
            it = s.unsaved.erase(it);
            continue;
        }
        std::cerr << "mumbo: the progress could not be saved at quit: " << written.error
                  << "; what changed since the last save is lost\n";
        all = false;
        ++it;
    }
    return all;
}

void SaveFile::Reset() {
    Writer().Settle();
    SaveState& s = State();
    const std::lock_guard lock(s.mutex);
    s.held.clear();
    s.handed.clear();
    s.unsaved.clear();
    s.onDisk.clear();
}

}  // namespace platform
