#pragma once
// The preference store's writer: commits handed-over writes to the file on a thread of its own, so that
// no frame waits on the disk. Only the store talks to it, from the main thread; the writer talks to
// nothing but the file.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/persist/PreferenceFile.h"

namespace platform {

class PreferenceWriter {
  public:
    /// How a commit went: `tried` counts hand-overs tried so far, `failures` failed commits.
    struct Outcome {
        std::uint64_t tried = 0;
        std::uint64_t failures = 0;
        bool ok = true;
        std::string error;  // why the last commit failed; empty after a good one
    };

    explicit PreferenceWriter(PreferenceFile& file);
    /// Tries what has been handed over, then stops.
    ~PreferenceWriter();
    PreferenceWriter(const PreferenceWriter&) = delete;
    PreferenceWriter& operator=(const PreferenceWriter&) = delete;

    /// Hands writes over to be committed (with any that failed before) and returns at once. The number
    /// returned is the hand-over's, for `Wait`.
    std::uint64_t Hand(PendingWrites writes);
    /// Waits until hand-over `ticket` has been tried; its outcome.
    Outcome Wait(std::uint64_t ticket);
    Outcome Last() const;
    /// Writes handed over and not yet on disk: waiting, being committed, or failed.
    bool HoldsWrites() const;

  private:
    void Loop();

    PreferenceFile& file_;
    mutable std::mutex mutex_;
    std::condition_variable handed_, tried_;
    PendingWrites waiting_;  // handed over (or failed) and not yet committed
    bool committing_ = false;
    bool stop_ = false;
    std::uint64_t requested_ = 0;
    Outcome last_;
    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace platform
