#include "platform/audio/AudioClip.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "platform/data/AssetFolder.h"
#include "platform/persist/RenderCache.h"

namespace platform {

struct AudioClip::Data {
    std::string name;
    SoundRecipe recipe;
    double seconds = 0;  // exactly what the samples will measure
    bool streamed = false;

    const Pcm& Samples() const {
        std::call_once(samplesOnce_, [this] {
            if (!SamplesKept()) {
                pcm_ = Synthesize(recipe, AudioClip::kSampleRate);
                KeepSamples();
            }
            rendered_ = true;
        });
        return pcm_;
    }
    double Level() const {
        std::call_once(levelOnce_, [this] {
            if (!LevelKept()) {
                level_ = SoundStream::Level(recipe, AudioClip::kSampleRate);
                KeepLevel();
            }
            levelKnown_ = true;
        });
        return level_;
    }
    /// What playing needs made ahead: the samples, or for a streamed clip only its level.
    void Prepare() const {
        if (streamed)
            Level();
        else
            Samples();
    }
    bool Prepared() const { return streamed ? levelKnown_.load() : rendered_.load(); }
    bool Rendered() const { return rendered_; }

  private:
    // The render cache holds samples as little-endian 16-bit words and a level as a double's bits. An
    // entry of any other length than this recipe makes is not this clip's, whatever its key says.
    bool SamplesKept() const {
        const auto bytes = RenderCache::Find(SamplesKey(recipe, kSampleRate));
        const size_t frames = static_cast<size_t>(std::llround(seconds * kSampleRate));
        const size_t count = frames * static_cast<size_t>(recipe.channels);
        if (!bytes || bytes->size() != count * 2) return false;
        pcm_.sampleRate = kSampleRate;
        pcm_.channels = recipe.channels;
        pcm_.samples.resize(count);
        for (size_t i = 0; i < count; ++i)
            pcm_.samples[i] = static_cast<int16_t>((*bytes)[2 * i] | ((*bytes)[2 * i + 1] << 8));
        return true;
    }
    void KeepSamples() const {
        std::vector<uint8_t> bytes;
        bytes.reserve(pcm_.samples.size() * 2);
        for (const int16_t s : pcm_.samples) {
            bytes.push_back(static_cast<uint8_t>(s & 0xff));
            bytes.push_back(static_cast<uint8_t>((static_cast<uint16_t>(s) >> 8) & 0xff));
        }
        RenderCache::Keep(SamplesKey(recipe, kSampleRate), std::move(bytes));
    }
    bool LevelKept() const {
        const auto bytes = RenderCache::Find(LevelKey(recipe, kSampleRate));
        if (!bytes || bytes->size() != sizeof(uint64_t)) return false;
        uint64_t bits = 0;
        for (size_t i = 0; i < sizeof bits; ++i) bits |= uint64_t{(*bytes)[i]} << (8 * i);
        const double level = std::bit_cast<double>(bits);
        if (!std::isfinite(level) || level < 0) return false;
        level_ = level;
        return true;
    }
    void KeepLevel() const {
        const auto bits = std::bit_cast<uint64_t>(level_);
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < sizeof bits; ++i) bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        RenderCache::Keep(LevelKey(recipe, kSampleRate), std::move(bytes));
    }

    static constexpr int kSampleRate = AudioClip::kSampleRate;
    mutable std::once_flag samplesOnce_, levelOnce_;
    mutable Pcm pcm_;
    mutable double level_ = 0;
    mutable std::atomic<bool> rendered_ = false, levelKnown_ = false;
};

namespace {

using ClipData = std::shared_ptr<const AudioClip::Data>;

// One slot a name: the once-flag lets a loading thread and the main thread ask for the same clip without
// reading it twice, while different clips are read side by side.
struct Slot {
    std::once_flag once;
    ClipData data;
};

struct Cache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Slot>> slots;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

std::shared_ptr<Slot> SlotFor(const std::string& name) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    auto& slot = cache.slots[name];
    if (!slot) slot = std::make_shared<Slot>();
    return slot;
}

/// Synthesises queued clips one after another on a thread of its own, so a scene's sounds are ready
/// while it is shown instead of holding up its first frame. A clip asked for before its turn is simply
/// made by whoever asks first; the other waits for it. The thread is never joined: quitting must not wait
/// for a long track to be finished only to be thrown away.
class AheadRenderer {
  public:
    void Queue(ClipData clip) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(clip));
        if (!started_) {
            started_ = true;
            std::thread([this] { Run(); }).detach();
        }
        wake_.notify_one();
    }
    std::atomic<bool> on = false;

  private:
    void Run() {
        while (true) {
            ClipData clip;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !queue_.empty(); });
                clip = std::move(queue_.front());
                queue_.pop_front();
            }
            try {
                clip->Prepare();
            } catch (const std::exception&) {
                // Left unmade: whoever plays it makes it again and hears of the trouble there.
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<ClipData> queue_;
    bool started_ = false;
};

AheadRenderer& Ahead() {
    static AheadRenderer& ahead = *new AheadRenderer;  // outlives every static its thread could touch
    return ahead;
}

std::string Quoted(const std::string& name) {
    return "audio clip \"" + name + "\"";
}

ClipData Make(const std::string& name, SoundRecipe recipe) {
    auto data = std::make_shared<AudioClip::Data>();
    data->name = name;
    const auto frames = std::llround(recipe.length * AudioClip::kSampleRate);
    data->seconds = static_cast<double>(frames) / AudioClip::kSampleRate;
    data->streamed = data->seconds > AudioClip::kStreamedSeconds;
    data->recipe = std::move(recipe);
    return data;
}

ClipData MakeFromFile(const std::string& name) {
    AssetFolder::CheckName("sound", name);
    const std::filesystem::path file =
        std::filesystem::path(AssetFolder::Path()) / "sounds" / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw AssetError(Quoted(name) + ": no sound recipe at " + file.string());
    return Make(name, SoundRecipe::Load(file));
}

}  // namespace

AudioClip AudioClip::Load(const std::string& name) {
    const std::shared_ptr<Slot> slot = SlotFor(name);
    // A throw leaves the flag unset, so a failed load is not remembered as a clip.
    std::call_once(slot->once, [&] { slot->data = MakeFromFile(name); });
    return AudioClip(slot->data);
}

void AudioClip::Warm(const std::string& name) {
    const AudioClip clip = Load(name);
    if (Ahead().on && !clip.data_->Prepared()) Ahead().Queue(clip.data_);
}

void AudioClip::RenderAhead(bool on) {
    Ahead().on = on;
    if (!on) return;
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    for (const auto& [name, slot] : cache.slots)
        if (slot->data && !slot->data->Prepared()) Ahead().Queue(slot->data);
}

AudioClip AudioClip::FromRecipe(const std::string& name, const nlohmann::json& recipe) {
    ClipData data = Make(name, SoundRecipe::Parse(recipe, name));
    auto slot = std::make_shared<Slot>();
    std::call_once(slot->once, [&] { slot->data = data; });
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.slots[name] = slot;
    return AudioClip(data);
}

void AudioClip::ForgetAll() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.slots.clear();
}

const std::string& AudioClip::name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

double AudioClip::length() const {
    return data_ ? data_->seconds : 0;
}

const Pcm& AudioClip::pcm() const {
    static const Pcm none;
    return data_ ? data_->Samples() : none;
}

bool AudioClip::streamed() const {
    return data_ && data_->streamed;
}

void AudioClip::PrepareAhead() const {
    if (data_ && !data_->Prepared()) Ahead().Queue(data_);
}

std::unique_ptr<SoundStream> AudioClip::StreamIfReady() const {
    if (!data_ || !data_->streamed || !data_->Prepared()) return nullptr;
    return std::make_unique<SoundStream>(data_->recipe, kSampleRate, data_->Level());
}

std::unique_ptr<SoundStream> AudioClip::Stream() const {
    if (!data_) return nullptr;
    return std::make_unique<SoundStream>(data_->recipe, kSampleRate, data_->Level());
}

bool AudioClip::rendered() const {
    return !data_ || data_->Rendered();
}

}  // namespace platform
