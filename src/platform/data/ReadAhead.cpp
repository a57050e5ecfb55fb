#include "platform/data/ReadAhead.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/data/AssetFolder.h"
#include "platform/data/JsonFile.h"

namespace platform {
namespace {

using Make = std::function<std::any(const std::string&)>;

struct FolderKind {
    std::type_index type = typeid(void);
    Make make;
};

std::map<std::string, FolderKind>& Kinds() {
    static std::map<std::string, FolderKind> kinds;  // filled by static initialisers
    return kinds;
}

const FolderKind& PlainJson() {
    static const FolderKind json{typeid(nlohmann::json),
                                 [](const std::string& path) { return std::any(ReadJsonFile(path)); }};
    return json;
}

// One path names one file however it was put together ("a/./b.json", "a//b.json").
std::string Key(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

// The files of a folder in name order, not the file system's.
std::vector<std::string> JsonFilesUnder(const std::string& folder) {
    std::set<std::string> found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) found.insert(it->path().string());
    return {found.begin(), found.end()};
}

// A worker never answers itself from the read-ahead: a maker that reads its file as JSON reads it.
thread_local bool onWorker = false;

class Reader {
  public:
    Reader(const std::vector<std::string>& files, std::vector<std::string> folders, unsigned workers)
        : folders_(std::move(folders)) {
        for (const std::string& f : files) Add(f, PlainJson());
        for (unsigned w = 0; w < workers; ++w) workers_.emplace_back([this] { Work(); });
    }
    ~Reader() {
        {
            const std::lock_guard lock(m_);
            stopping_ = true;
        }
        added_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

    std::optional<std::any> Take(const std::string& path, const std::type_info& type) {
        std::unique_lock lock(m_);
        const std::string key = Key(path);
        const auto it = byKey_.find(key);
        if (it == byKey_.end()) {
            asked_.insert(key);  // read by its reader: a folder listed later leaves it out
            return std::nullopt;
        }
        Entry& e = *it->second;
        if (e.kind->type != type) return std::nullopt;
        byKey_.erase(it);  // answered once: a second read goes to the file again
        if (e.state == State::Queued) {
            e.state = State::Taken;
            return std::nullopt;
        }
        done_.wait(lock, [&] { return e.state == State::Done; });
        e.state = State::Taken;
        if (e.error) std::rethrow_exception(std::exchange(e.error, nullptr));
        return std::exchange(e.made, {});
    }

    void WaitUntilRead() {
        std::unique_lock lock(m_);
        done_.wait(lock, [&] {
            if (!folders_.empty() || listing_ > 0) return false;
            for (const Entry& e : entries_)
                if (e.state == State::Queued || e.state == State::Reading) return false;
            return true;
        });
    }

  private:
    enum class State { Queued, Reading, Done, Taken };
    struct Entry {
        std::string path;
        const FolderKind* kind = nullptr;
        State state = State::Queued;
        std::any made;
        std::exception_ptr error;
    };

    // Under the lock.
    void Add(const std::string& path, const FolderKind& kind) {
        const std::string key = Key(path);
        if (asked_.contains(key) || byKey_.contains(key)) return;
        Entry& e = entries_.emplace_back();
        e.path = path;
        e.kind = &kind;
        byKey_.emplace(key, &e);
    }

    void Work() {
        onWorker = true;
        std::unique_lock lock(m_);
        while (!stopping_) {
            if (!folders_.empty()) {
                const std::string folder = folders_.front();
                folders_.erase(folders_.begin());
                ++listing_;
                lock.unlock();
                const std::vector<std::string> files = JsonFilesUnder(AssetFolder::File(folder));
                const auto kind = Kinds().find(folder);
                lock.lock();
                for (const std::string& f : files) Add(f, kind == Kinds().end() ? PlainJson() : kind->second);
                --listing_;
                added_.notify_all();
                done_.notify_all();
                continue;
            }
            while (next_ < entries_.size() && entries_[next_].state != State::Queued) ++next_;
            if (next_ == entries_.size()) {
                if (listing_ == 0) return;
                added_.wait(lock);  // another worker is listing a folder
                continue;
            }
            Entry& e = entries_[next_++];
            e.state = State::Reading;
            lock.unlock();
            std::any made;
            std::exception_ptr error;
            try {
                made = e.kind->make(e.path);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            e.made = std::move(made);
            e.error = error;
            e.state = State::Done;
            done_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable done_;      // an entry was read
    std::condition_variable added_;     // a folder was listed
    std::vector<std::string> folders_;  // still to be listed, in order
    std::deque<Entry> entries_;         // in reading order; stable while it grows
    std::unordered_map<std::string, Entry*> byKey_;
    std::unordered_set<std::string> asked_;
    size_t next_ = 0;  // no entry before it is still queued
    int listing_ = 0;  // folders being listed now
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

// Shared: a read on another thread keeps the read-ahead it asked alive while Stop lets it go.
std::mutex currentLock;
std::shared_ptr<Reader> current;

std::shared_ptr<Reader> Current() {
    const std::lock_guard lock(currentLock);
    return current;
}

void Replace(std::shared_ptr<Reader> next) {
    std::shared_ptr<Reader> old;
    {
        const std::lock_guard lock(currentLock);
        old = std::exchange(current, std::move(next));
    }
}  // the old one's workers are joined here, outside the lock

}  // namespace

bool ReadAhead::AddKind(const std::string& folder, const std::type_info& type, Make make) {
    Kinds()[folder] = {type, std::move(make)};
    return true;
}

void ReadAhead::Start(std::vector<std::string> files, std::vector<std::string> folders, unsigned workers) {
    Stop();
    if (workers > 0) Replace(std::make_shared<Reader>(files, std::move(folders), workers));
}

void ReadAhead::Stop() {
    Replace(nullptr);
}

void ReadAhead::WaitUntilRead() {
    const std::shared_ptr<Reader> reader = Current();
    if (reader) reader->WaitUntilRead();
}

std::optional<std::any> ReadAhead::TakeAny(const std::string& path, const std::type_info& type) {
    if (onWorker) return std::nullopt;
    const std::shared_ptr<Reader> reader = Current();
    return reader ? reader->Take(path, type) : std::nullopt;
}

}  // namespace platform
