#include "platform/persist/PreferenceWriter.h"

namespace platform {

PreferenceWriter::PreferenceWriter(PreferenceFile& file) : file_(file), thread_([this] { Loop(); }) {}

PreferenceWriter::~PreferenceWriter() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    handed_.notify_all();
    thread_.join();
}

std::uint64_t PreferenceWriter::Hand(PendingWrites writes) {
    std::uint64_t ticket;
    {
        const std::lock_guard lock(mutex_);
        waiting_.Add(std::move(writes));
        ticket = ++requested_;
    }
    handed_.notify_one();
    return ticket;
}

PreferenceWriter::Outcome PreferenceWriter::Wait(std::uint64_t ticket) {
    std::unique_lock lock(mutex_);
    tried_.wait(lock, [&] { return last_.tried >= ticket; });
    return last_;
}

PreferenceWriter::Outcome PreferenceWriter::Last() const {
    const std::lock_guard lock(mutex_);
    return last_;
}

bool PreferenceWriter::HoldsWrites() const {
    const std::lock_guard lock(mutex_);
    return committing_ || !waiting_.empty();
}

// Every hand-over since the last commit goes into the next one: under a stream of changes the disk sees
// one transaction a hand-over at most, often fewer.
void PreferenceWriter::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        handed_.wait(lock, [&] { return stop_ || requested_ > last_.tried; });
        if (requested_ == last_.tried) return;  // stopping, and everything handed over has been tried
        const std::uint64_t ticket = requested_;
        PendingWrites batch = std::move(waiting_);
        waiting_ = {};
        committing_ = true;
        lock.unlock();
        std::string error;
        const bool ok = batch.empty() || file_.Commit(batch, error);
        lock.lock();
        committing_ = false;
        if (!ok) {
            // Kept, under anything handed over meanwhile, for the next hand-over to try again.
            batch.Add(std::move(waiting_));
            waiting_ = std::move(batch);
            ++last_.failures;
        }
        last_.tried = ticket;
        last_.ok = ok;
        last_.error = error;
        tried_.notify_all();
    }
}

}  // namespace platform
