/*
 * Reads, replaces and sets aside small files, with one shared record per path deciding whether a
 * write goes ahead. Read sets or lifts the hold that Write checks first, and remembers the bytes
 * so that an identical Write can be skipped. Content that Write fails to store stays behind for
 * WriteUnsaved to try again. The record has no lock of its own, so calls must not overlap across
 * threads.
 */
#include "platform/persist/SaveFile.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <map>

#include "platform/persist/Files.h"

namespace platform {

namespace {

struct SaveState {
    std::map<std::string, std::string> held;                   // path -> why it must not be written over
    std::map<std::string, std::vector<std::uint8_t>> unsaved;  // path -> the content it should have
    std::map<std::string, std::vector<std::uint8_t>>
        onDisk;  // path -> what it holds, as last read or written
};

SaveState& State() {
    static SaveState state;
    return state;
}

// Holds a file back from writing, saying why once.
void Hold(const std::string& path, const std::string& why) {
    auto& held = State().held;
    // An existing entry is left alone by try_emplace, so the old reason is still there to compare:
    // the same reason twice prints one line, a different one replaces it and prints again.
    const auto [at, added] = held.try_emplace(path, why);
    if (!added && at->second == why) return;
    at->second = why;
    std::cerr << "mumbo: " << why << "; playing on without writing over it\n";
}

}  // namespace

SaveFile::Contents SaveFile::Read(const std::string& path, std::size_t maxBytes) {
    SaveState& s = State();
    // Forgotten before the file is looked at, so that after anything but a full read the next
    // Write cannot be skipped as identical.
    s.onDisk.erase(path);
    if (!Files::Exists(path)) {
        s.held.erase(path);
        return {Kind::Missing, {}};
    }
    ReadResult read = Files::ReadAll(path, maxBytes);
    if (read) {
        s.held.erase(path);
        s.onDisk[path] = read.bytes;
        return {Kind::Read, std::move(read.bytes)};
    }
    if (read.errorNumber == EFBIG) return {Kind::TooLarge, {}};
    Hold(path, read.error);
    return {Kind::Unreachable, {}};
}

void SaveFile::KeepDamaged(const std::string& path, const std::string& why) {
    State().onDisk.erase(path);
    const KeptAside kept = Files::KeepAside(path, ".damaged");
    if (!kept) {
        Hold(path, path + " is damaged (" + why + ") and cannot be kept aside: " + kept.error);
        return;
    }
    State().held.erase(path);
    std::cerr << "mumbo: " << path << " is damaged (" << why << "); kept it as " << kept.path
              << " and started afresh\n";
}

bool SaveFile::Write(const std::string& path, std::span<const std::uint8_t> bytes) {
    SaveState& s = State();
    if (s.held.contains(path)) return false;
    // The game saves at moments, not on changes: a save that would write what the file holds already
    // costs two waits for the disk and gains nothing.
    const auto known = s.onDisk.find(path);
    if (known != s.onDisk.end() && std::ranges::equal(known->second, bytes)) return true;
    // Dropped before the attempt: if old content A were still remembered after B failed, a later
    // Write of A would be skipped and leave B in `unsaved`, to be written over A at quit.
    s.onDisk.erase(path);
    const IoStatus written = Files::ReplaceAtomically(path, bytes);
    if (written) {
        s.unsaved.erase(path);
        s.onDisk[path].assign(bytes.begin(), bytes.end());
        return true;
    }
    // True only when the path had nothing unsaved yet, so a run of failures prints one line while
    // the newest bytes replace the older ones.
    const bool first = s.unsaved.insert_or_assign(path, std::vector(bytes.begin(), bytes.end())).second;
    if (first)
        std::cerr << "mumbo: the progress could not be saved: " << written.error << " (will try again)\n";
    return false;
}

bool SaveFile::WriteUnsaved() {
    bool all = true;
    auto& unsaved = State().unsaved;
    for (auto it = unsaved.begin(); it != unsaved.end();) {
        const IoStatus written = Files::ReplaceAtomically(it->first, it->second);
        if (written) {
            State().onDisk[it->first] = it->second;
            it = unsaved.erase(it);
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
    State() = {};
}

}  // namespace platform
