#pragma once
// A small file of the player's progress in the data folder, such as the save file: read whole, replaced
// atomically on a writer thread (the frame that saves never waits for the disk), and never written over
// when it could not be read. A file that cannot be reached now (no permission, a disk error) is left as
// it is and the game plays on with what it has in memory; a file that was read and is not what the
// caller expects is damage, kept aside under a name of its own.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

class SaveFile {
  public:
    enum class Kind {
        Missing,      // no file: the first launch
        Read,         // the bytes are in `bytes`; the caller decides whether they are what it expects
        TooLarge,     // read and longer than any file the caller writes: damage
        Unreachable,  // there, but it cannot be read now: left alone, and never written over this run
    };
    struct Contents {
        Kind kind = Kind::Missing;
        std::vector<std::uint8_t> bytes;
    };

    /// Reads the file at `path`, at most `maxBytes` long. What this run last wrote, or failed to write,
    /// is read as it was written, whether or not it is on disk yet. An unreachable file is reported on
    /// stderr, once for each reason.
    static Contents Read(const std::string& path, std::size_t maxBytes);
    /// For a file that was read and is damaged (`why`): keeps it aside as `path.damaged`, `.damaged-2`,
    /// ..., and says so in one line. When it cannot be moved it stays, and is never written over this run.
    static void KeepDamaged(const std::string& path, const std::string& why);
    /// Hands the file to the writer thread, which replaces it atomically at once, and returns; false when
    /// it is one that must not be written over. Bytes the file holds already (as this run last read or
    /// wrote them) are not written again. A failure is reported on stderr (once until a write succeeds)
    /// and remembered for `WriteUnsaved`.
    static bool Write(const std::string& path, std::span<const std::uint8_t> bytes);
    /// Waits until every write handed over has been made (or has failed).
    static void Settle();
    /// At quit: waits for the writer, then writes once more what failed to be written. False (with a
    /// line on stderr) when something still cannot be, so the progress since the last good save is lost.
    static bool WriteUnsaved();
    /// Forgets every held and unsaved file. For tests.
    static void Reset();
};

}  // namespace platform
