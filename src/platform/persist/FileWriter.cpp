/*
 * Replaces files from a background thread: Hand queues a path with its bytes, and Run takes jobs
 * from the front and passes them to Write with the lock released. One mutex guards the queue and
 * both flags, and Settle sleeps on it until nothing is queued or being written. Without threads,
 * Hand writes directly and the queue stays empty.
 */
#include "platform/persist/FileWriter.h"

#include <algorithm>
#include <thread>

#if !defined(__EMSCRIPTEN__)
#include <pthread.h>
#endif

namespace platform {
namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kOwnThread = false;
#else
constexpr bool kOwnThread = true;
#endif

}  // namespace

/// A fork copies a writer's queue and flags but not its thread: the child would wait for ever on
/// writes nobody makes. Every writer is held still across the fork, and the child's copies are emptied
/// (what was queued is the parent's to write).
struct ForkGuard {
    static std::vector<FileWriter*>& Writers() {
        static auto& writers = *new std::vector<FileWriter*>;
        return writers;
    }
    static std::mutex& Lock() {
        static auto& lock = *new std::mutex;
        return lock;
    }
    static void Add(FileWriter* writer) {
#if !defined(__EMSCRIPTEN__)
        static const bool once = [] { return pthread_atfork(Prepare, Parent, Child) == 0; }();
        (void)once;
#endif
        const std::lock_guard lock(Lock());
        Writers().push_back(writer);
    }
    static void Prepare() {
        // The list lock comes first and stays held until Parent or Child, so no writer can join
        // between locking and unlocking.
        Lock().lock();
        for (FileWriter* w : Writers()) w->mutex_.lock();
    }
    static void Parent() {
        for (FileWriter* w : Writers()) w->mutex_.unlock();
        Lock().unlock();
    }
    static void Child() {
        for (FileWriter* w : Writers()) {
            w->queue_.clear();
            // With started_ false, the child's next Hand starts a thread; with busy_ false, Settle
            // there does not wait for the parent's write.
            w->started_ = w->busy_ = false;
            w->mutex_.unlock();
        }
        Lock().unlock();
    }
};

FileWriter::FileWriter(Outcome outcome) : outcome_(std::move(outcome)) {
    if (kOwnThread) ForkGuard::Add(this);
}

void FileWriter::Hand(std::string path, std::vector<std::uint8_t> bytes) {
    if (!kOwnThread) return Write(path, bytes);
    {
        const std::lock_guard lock(mutex_);
        const auto waiting =
            std::find_if(queue_.begin(), queue_.end(), [&](const auto& job) { return job.first == path; });
        // New bytes keep the old place: A, B, then A again leaves A (new), B. A job Run has
        // already taken is no longer here, so its path is queued afresh and written later.
        if (waiting != queue_.end())
            waiting->second = std::move(bytes);
        else
            queue_.emplace_back(std::move(path), std::move(bytes));
        if (!started_) {
            started_ = true;
            std::thread([this] { Run(); }).detach();
        }
    }
    wake_.notify_one();
}

void FileWriter::Settle() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, since Run removes the last job before writing it.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void FileWriter::Run() {
    for (;;) {
        std::pair<std::string, std::vector<std::uint8_t>> job;
        {
            std::unique_lock lock(mutex_);
            busy_ = false;
            idle_.notify_all();
            wake_.wait(lock, [this] { return !queue_.empty(); });
            job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
        }
        Write(job.first, job.second);
    }
}

void FileWriter::Write(const std::string& path, const std::vector<std::uint8_t>& bytes) const {
    const IoStatus status = Files::ReplaceAtomically(path, bytes);
    // Runs while busy_ is still set, so an outcome that calls Settle on the writer's thread would
    // wait for ever.
    if (outcome_) outcome_(path, bytes, status);
}

}  // namespace platform
