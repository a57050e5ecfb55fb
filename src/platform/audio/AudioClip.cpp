#include "platform/audio/AudioClip.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/data/AssetFolder.h"

namespace platform {

struct AudioClip::Data {
    std::string name;
    Pcm pcm;
};

namespace {

using ClipData = std::shared_ptr<const AudioClip::Data>;

// One slot a name: the once-flag lets a loading thread and the main thread ask for the same clip without
// synthesising it twice, while different clips are made side by side.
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

std::string Quoted(const std::string& name) {
    return "audio clip \"" + name + "\"";
}

ClipData Make(const std::string& name, const SoundRecipe& recipe) {
    auto data = std::make_shared<AudioClip::Data>();
    data->name = name;
    data->pcm = Synthesize(recipe, AudioClip::kSampleRate);
    return data;
}

ClipData MakeFromFile(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        throw AssetError(Quoted(name) + ": not a clip name (a recipe file name without folder or .json)");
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
    Load(name);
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
    return data_ ? data_->pcm.Seconds() : 0;
}

const Pcm& AudioClip::pcm() const {
    static const Pcm none;
    return data_ ? data_->pcm : none;
}

}  // namespace platform
