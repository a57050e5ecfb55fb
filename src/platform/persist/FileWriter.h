#pragma once
// Files replaced on a thread of their own, so that no frame waits for the disk: the render cache's
// entries and the save file go this way. Each write is a whole replacement (Files::ReplaceAtomically).
// Without threads (a web build without them) every write is made at once, where it is handed over.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/persist/Files.h"

namespace platform {

class FileWriter {
  public:
    /// Told on the writer's thread, after each write, how it went.
    using Outcome = std::function<void(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                       const IoStatus& status)>;

    /// The thread starts with the first write and never ends: keep a writer in a static that is never
    /// destroyed, since it may still be writing when the process ends. A process forked off this one
    /// starts with nothing queued and starts a thread of its own at its first write.
    explicit FileWriter(Outcome outcome = {});
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    /// Queues `bytes` to replace `path` and returns at once. Bytes for a path still waiting take the
    /// place of the ones handed over before: a file only ever needs its latest content.
    void Hand(std::string path, std::vector<std::uint8_t> bytes);
    /// Waits until everything handed over has been written (or has failed).
    void Settle();

  private:
    friend struct ForkGuard;
    void Run();
    void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) const;

    Outcome outcome_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::pair<std::string, std::vector<std::uint8_t>>> queue_;
    bool started_ = false, busy_ = false;
};

}  // namespace platform
