#include "platform/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "platform/audio/AudioMixer.h"
#include "platform/base/SharedLibrary.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform {

/// Where voices are heard. This base is the silent stand-in: headless runs and runs without a device
/// keep every voice all the same, so behaviour never depends on whether sound comes out.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual bool hasDevice() const { return false; }
    virtual int Sounding() const { return 0; }
    virtual void Start(const AudioVoice&) {}
    virtual void SetGain(const AudioVoice&) {}
    /// Cut the voice short.
    virtual void Halt(const AudioVoice&) {}
    /// The voice has reached its end; the device may still be playing its last few milliseconds.
    virtual void Release(const AudioVoice&) {}
};

MUMBO_SYSTEM(AudioSystem);

namespace {

constexpr int kDeviceRate = AudioClip::kSampleRate;
constexpr int kDeviceChannels = 2;
constexpr int kDeviceBufferFrames = 1024;

// The mixer library has one device a process; a second windowed world plays silently.
bool gDeviceInUse = false;

// Opening the device (the mixer library, the sound server's libraries, the device itself) is a good part
// of a window's start, so it runs on a thread of its own while the scene loads. SDL starts one subsystem
// at a time: devices open in the order they were asked for, close one at a time, and the window waits
// for them (AudioSystem::WaitForDevice) before it starts the video system.
std::mutex gDeviceMutex;
std::mutex gOpeningMutex;
std::condition_variable gTurn;
long long gAsked = 0, gOpened = 0;  // openings asked for, and those over (open or failed)

// The mixer library, opened with the device: a headless run never loads it, nor the dozens of decoders
// and sound servers' libraries it brings along.
struct MixerLibrary {
    SharedLibrary lib{"libSDL2_mixer-2.0.so.0"};
    MUMBO_LIBRARY_FUNCTION(Mix_OpenAudioDevice);
    MUMBO_LIBRARY_FUNCTION(Mix_CloseAudio);
    MUMBO_LIBRARY_FUNCTION(Mix_AllocateChannels);
    MUMBO_LIBRARY_FUNCTION(Mix_QuickLoad_RAW);
    MUMBO_LIBRARY_FUNCTION(Mix_FreeChunk);
    MUMBO_LIBRARY_FUNCTION(Mix_PlayChannel);
    MUMBO_LIBRARY_FUNCTION(Mix_Playing);
    MUMBO_LIBRARY_FUNCTION(Mix_Volume);
    MUMBO_LIBRARY_FUNCTION(Mix_HaltChannel);
    MUMBO_LIBRARY_FUNCTION(Mix_RegisterEffect);
};

MixerLibrary& Mixer() {
    static MixerLibrary mixer;
    return mixer;
}

/// The device through SDL_mixer: every voice on a channel of its own, clips converted once to the
/// device's format and kept as chunks.
class MixerOutput final : public AudioOutput {
  public:
    MixerOutput() {
        gDeviceInUse = true;
        Mixer().Mix_AllocateChannels(AudioSystem::kChannels);
        channelVoice_.assign(AudioSystem::kChannels, 0);
        AudioClip::RenderAhead(true);  // sounds will be heard: have them made before they are played
    }
    ~MixerOutput() override {
        const std::lock_guard device(gDeviceMutex);
        AudioClip::RenderAhead(false);
        Mixer().Mix_HaltChannel(-1);
        for (auto& [pcm, chunk] : chunks_)
            if (chunk.chunk) Mixer().Mix_FreeChunk(chunk.chunk);
        chunks_.clear();
        if (carrier_) Mixer().Mix_FreeChunk(carrier_);
        Mixer().Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gDeviceInUse = false;
    }

    bool hasDevice() const override { return true; }
    int Sounding() const override { return Mixer().Mix_Playing(-1); }

    void Start(const AudioVoice& voice) override {
        const bool streamed = voice.clip.streamed();
        Mix_Chunk* chunk = streamed ? Carrier() : ChunkFor(voice.clip);
        if (!chunk) return;
        // Out of channels: the voice is kept but not heard, like a real mixer dropping the quietest.
        const int channel = Mixer().Mix_PlayChannel(-1, chunk, voice.loop || streamed ? -1 : 0);
        if (channel < 0 || channel >= static_cast<int>(channelVoice_.size())) return;
        channelVoice_[static_cast<size_t>(channel)] = voice.id;
        Mixer().Mix_Volume(channel, Level(voice.gain));
        if (streamed) Stream(channel, voice.clip);
    }
    void SetGain(const AudioVoice& voice) override {
        if (const int channel = ChannelOf(voice.id); channel >= 0)
            Mixer().Mix_Volume(channel, Level(voice.gain));
    }
    void Halt(const AudioVoice& voice) override {
        const int channel = ChannelOf(voice.id);
        if (channel < 0) return;
        Mixer().Mix_HaltChannel(channel);
        channelVoice_[static_cast<size_t>(channel)] = 0;
    }
    void Release(const AudioVoice& voice) override {
        const int channel = ChannelOf(voice.id);
        if (channel < 0) return;
        if (voice.clip.streamed()) Mixer().Mix_HaltChannel(channel);  // its carrier would play on for ever
        channelVoice_[static_cast<size_t>(channel)] = 0;
    }

  private:
    struct Chunk {
        AudioClip clip;  // keeps the samples alive as long as the chunk
        std::vector<Uint8> bytes;
        Mix_Chunk* chunk = nullptr;
    };

    static int Level(float gain) {
        return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }

    // A channel may have been handed to a newer voice once the device finished an older one early:
    // only the channel that still belongs to this voice is touched.
    int ChannelOf(long long id) const {
        for (size_t c = 0; c < channelVoice_.size(); ++c)
            if (channelVoice_[c] == id) return static_cast<int>(c);
        return -1;
    }

    Mix_Chunk* ChunkFor(const AudioClip& clip) {
        const Pcm& pcm = clip.pcm();
        auto [it, made] = chunks_.try_emplace(&pcm);
        if (made) Convert(clip, it->second);
        return it->second.chunk;
    }

    void Convert(const AudioClip& clip, Chunk& out) const {
        const Pcm& pcm = clip.pcm();
        if (pcm.samples.empty()) return;
        SDL_AudioCVT cvt;
        const int needed = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(pcm.channels),
                                             pcm.sampleRate, AUDIO_S16SYS, kDeviceChannels, kDeviceRate);
        if (needed < 0) {
            std::cerr << "audio: cannot convert clip \"" << clip.name() << "\" for the device ("
                      << SDL_GetError() << "); it stays silent\n";
            return;
        }
        const size_t length = pcm.samples.size() * sizeof(int16_t);
        out.bytes.resize(length * static_cast<size_t>(std::max(1, cvt.len_mult)));
        std::memcpy(out.bytes.data(), pcm.samples.data(), length);
        if (needed == 1) {
            cvt.buf = out.bytes.data();
            cvt.len = static_cast<int>(length);
            SDL_ConvertAudio(&cvt);
            out.bytes.resize(static_cast<size_t>(cvt.len_cvt));
        } else {
            out.bytes.resize(length);
        }
        out.clip = clip;
        out.chunk = Mixer().Mix_QuickLoad_RAW(out.bytes.data(), static_cast<Uint32>(out.bytes.size()));
    }

    // A streamed clip plays on its channel as silence that the channel's effect overwrites with the
    // stream, block by block, so the channel's volume and halting work as for any chunk. Until the clip's
    // level is known (the worker finds it) the channel stays silent, counting the frames, and then joins
    // the stream where the voice is by then.
    struct Streaming {
        AudioClip clip;
        size_t played = 0;  // frames
        std::unique_ptr<SoundStream> stream;
        std::vector<int16_t> mono;
    };

    static void FillFromStream(int, void* buffer, int bytes, void* data) {
        auto& s = *static_cast<Streaming*>(data);
        auto* out = static_cast<int16_t*>(buffer);
        const size_t frames = static_cast<size_t>(bytes) / (sizeof(int16_t) * kDeviceChannels);
        if (!s.stream && (s.stream = s.clip.StreamIfReady())) s.stream->Seek(s.played);
        s.played += frames;
        if (!s.stream) {
            std::memset(buffer, 0, static_cast<size_t>(bytes));
        } else if (s.stream->channels() == kDeviceChannels) {
            s.stream->Read(std::span(out, frames * kDeviceChannels));
        } else {
            s.mono.resize(frames);
            s.stream->Read(s.mono);
            for (size_t i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = s.mono[i];
        }
    }
    static void StreamDone(int, void* data) { delete static_cast<Streaming*>(data); }

    void Stream(int channel, const AudioClip& clip) {
        clip.PrepareAhead();
        auto* streaming = new Streaming{clip, 0, nullptr, {}};
        if (!Mixer().Mix_RegisterEffect(channel, FillFromStream, StreamDone, streaming)) {
            delete streaming;
            Mixer().Mix_HaltChannel(channel);
        }
    }

    Mix_Chunk* Carrier() {
        if (!carrier_) {
            carrierBytes_.assign(SoundStream::kBlockFrames * kDeviceChannels * sizeof(int16_t), 0);
            carrier_ =
                Mixer().Mix_QuickLoad_RAW(carrierBytes_.data(), static_cast<Uint32>(carrierBytes_.size()));
        }
        return carrier_;
    }

    std::map<const Pcm*, Chunk> chunks_;
    std::vector<long long> channelVoice_;  // voice id a channel plays, 0 for none
    std::vector<Uint8> carrierBytes_;
    Mix_Chunk* carrier_ = nullptr;
};

std::string OpenDevice() {
    if (gDeviceInUse) return "the device is already in use by another world";
    try {
        Mixer();
    } catch (const SharedLibraryError& e) {
        return e.what();
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    // No changes allowed: SDL converts for the hardware, so chunks can always be made in this one format.
    const int noChanges = 0;
    if (Mixer().Mix_OpenAudioDevice(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, kDeviceBufferFrames, nullptr,
                                    noChanges)) {
        std::string why = Mix_GetError();
        // The audio system stays up once: stopping it waits for SDL's device watcher to wake, up to a
        // tenth of a second of every start on a machine without sound. Later failures give back their own.
        static bool keptUp = false;
        if (keptUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        keptUp = true;
        return why;
    }
    return {};
}

std::unique_ptr<AudioOutput> OpenOutput() {
    const std::lock_guard device(gDeviceMutex);
    const std::string why = OpenDevice();
    if (why.empty()) return std::make_unique<MixerOutput>();
    std::cerr << "audio: no sound device (" << why << "); playing silently\n";
    return std::make_unique<AudioOutput>();
}

// For tests: a device that never opens.
struct Stall {
    std::mutex mutex;
    std::condition_variable released;
    bool on = false;
};

Stall& TheStall() {
    static Stall& stall = *new Stall;  // a stalled thread may outlive every static
    return stall;
}

double& TimeLimit() {
    static double seconds = AudioSystem::kDeviceSeconds;
    return seconds;
}

}  // namespace

/// An opening of the device on a thread of its own. The world waits for it until its time is up; one
/// still under way then is given up, and the thread closes what it opens, if it ever does.
struct DeviceOpening {
    std::mutex mutex;
    std::condition_variable over;
    std::unique_ptr<AudioOutput> output;
    bool done = false;
    bool givenUp = false;
    std::chrono::steady_clock::time_point deadline;
};

namespace {

// Opens once the openings asked for before are over. The thread holds the opening itself, so a world that
// gave it up can go.
std::shared_ptr<DeviceOpening> StartOpening() {
    auto opening = std::make_shared<DeviceOpening>();
#ifdef __EMSCRIPTEN__
    // In a page the sound device is the page's Web Audio, which lives on the page's own thread: opened
    // there, at once.
    opening->output = OpenOutput();
    opening->done = true;
#else
    opening->deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(TimeLimit()));
    long long turn = 0;
    {
        const std::lock_guard lock(gOpeningMutex);
        turn = gAsked++;
    }
    std::thread([opening, turn] {
        {
            std::unique_lock lock(gOpeningMutex);
            gTurn.wait(lock, [turn] { return gOpened == turn; });
        }
        struct Over {
            ~Over() {
                {
                    const std::lock_guard lock(gOpeningMutex);
                    ++gOpened;
                }
                gTurn.notify_all();
            }
        } over;
        {
            std::unique_lock lock(TheStall().mutex);
            TheStall().released.wait(lock, [] { return !TheStall().on; });
        }
        bool givenUp = false;
        {
            const std::lock_guard lock(opening->mutex);
            givenUp = opening->givenUp;
        }
        std::unique_ptr<AudioOutput> output = givenUp ? nullptr : OpenOutput();
        const std::lock_guard lock(opening->mutex);
        if (opening->givenUp) return;  // closes the device it opened on the way out
        opening->output = std::move(output);
        opening->done = true;
        opening->over.notify_all();
    }).detach();
#endif
    return opening;
}

}  // namespace

AudioSystem::AudioSystem(const SystemOptions& options) {
    AudioMixer::Main();  // a broken mixer file shows at start-up, not at the first sound
    if (options.headless)
        output_ = std::make_unique<AudioOutput>();
    else
        opening_ = StartOpening();
}

AudioSystem::~AudioSystem() {
    AudioOutput& output = Output();  // a device still opening is waited for, and closed
    for (AudioVoice& v : voices_) output.Halt(v);
    voices_.clear();
}

void AudioSystem::WaitForDevice() {
    std::unique_lock lock(gOpeningMutex);
    gTurn.wait_for(lock, std::chrono::duration<double>(TimeLimit()), [] { return gOpened == gAsked; });
}

AudioOutput& AudioSystem::Output() const {
    if (!opening_) return *output_;
    std::unique_lock lock(opening_->mutex);
    if (opening_->over.wait_until(lock, opening_->deadline, [this] { return opening_->done; })) {
        output_ = std::move(opening_->output);
    } else {
        opening_->givenUp = true;
        output_ = std::make_unique<AudioOutput>();
        static std::once_flag said;
        std::call_once(said, [] {
            std::cerr << "audio: the sound device did not open within " << TimeLimit()
                      << " s; playing silently\n";
        });
    }
    lock.unlock();
    opening_.reset();
    return *output_;
}

void AudioSystem::StallDeviceForTests(bool stalled) {
    {
        const std::lock_guard lock(TheStall().mutex);
        TheStall().on = stalled;
    }
    TheStall().released.notify_all();
}

void AudioSystem::SetDeviceSecondsForTests(double seconds) {
    TimeLimit() = seconds;
}

bool AudioSystem::hasDevice() const {
    return Output().hasDevice();
}

int AudioSystem::channelsSounding() const {
    return Output().Sounding();
}

AudioVoice& AudioSystem::Start(AudioSource& source, const AudioClip& clip) {
    AudioVoice v;
    v.id = nextId_++;
    v.source = Ref<AudioSource>(source);
    v.clip = clip;
    v.startedFrame = source.gameObject().world().frameCount();
    voices_.push_back(std::move(v));
    return voices_.back();
}

void AudioSystem::Play(AudioSource& source, const AudioClip& clip, bool loop) {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].oneShot && voices_[i].source.Get() == &source) {
            End(voices_[i], true);
            voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    AudioVoice& v = Start(source, clip);
    v.loop = loop;
    v.gain = GainOf(v);
    Output().Start(v);
}

void AudioSystem::PlayOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) {
    AudioVoice& v = Start(source, clip);
    v.oneShot = true;
    v.volumeScale = std::isnan(volumeScale) ? 0 : std::max(0.0f, volumeScale);
    v.gain = GainOf(v);
    Output().Start(v);
}

void AudioSystem::Stop(const AudioSource& source) {
    std::erase_if(voices_, [&](AudioVoice& v) {
        if (v.source.Get() != &source) return false;
        End(v, true);
        return true;
    });
}

const AudioVoice* AudioSystem::OwnVoice(const AudioSource& source) const {
    for (const AudioVoice& v : voices_)
        if (!v.oneShot && v.source.Get() == &source) return &v;
    return nullptr;
}

void AudioSystem::Run(World& world) {
    const double seconds = world.time().unscaledDeltaTime;
    const long long frame = world.frameCount();
    std::vector<AudioVoice> kept;
    kept.reserve(voices_.size());
    for (AudioVoice& v : voices_) {
        if (!StillWanted(v)) {
            End(v, true);
        } else if (v.startedFrame < frame && !Advance(v, seconds)) {
            End(v, false);
        } else {
            if (const float gain = GainOf(v); gain != v.gain) {
                v.gain = gain;
                Output().SetGain(v);
            }
            kept.push_back(std::move(v));
        }
    }
    voices_.swap(kept);
}

void AudioSystem::OnObjectDestroyed(SceneObject& object) {
    for (AudioVoice& v : voices_) {
        const AudioSource* source = v.source.Get();
        if (!source || &source->gameObject() != &object || v.loop || !StillWanted(v)) continue;
        v.detachedVolume = source->volume;
        v.detachedGroup = source->mixerGroup;
        v.detached = true;
        v.source = {};
    }
}

bool AudioSystem::Advance(AudioVoice& voice, double seconds) const {
    voice.position += seconds;
    const double length = voice.clip.length();
    if (voice.loop) {
        // Frame times add up with rounding; a position a hair short of the seam is already round again.
        if (length > 0 && voice.position + Time::kTolerance >= length)
            voice.position =
                std::max(0.0, std::fmod(voice.position + Time::kTolerance, length) - Time::kTolerance);
        return true;
    }
    return voice.position + Time::kTolerance < length;
}

// A voice whose source went away, or whose own clip was swapped for another, must not play on.
bool AudioSystem::StillWanted(const AudioVoice& voice) const {
    if (voice.detached) return true;
    const AudioSource* source = voice.source.Get();
    if (!source || !source->isActiveAndEnabled()) return false;
    return voice.oneShot || voice.clip == source->clip;
}

float AudioSystem::GainOf(const AudioVoice& voice) const {
    const AudioSource* source = voice.source.Get();
    if (!source && !voice.detached) return 0;
    const float raw = source ? source->volume : voice.detachedVolume;
    const float volume = std::isnan(raw) ? 0 : std::clamp(raw, 0.0f, 1.0f);
    const std::string& group = source ? source->mixerGroup : voice.detachedGroup;
    return volume * voice.volumeScale * AudioMixer::Main().GroupGain(group);
}

void AudioSystem::End(AudioVoice& voice, bool cut) {
    if (cut)
        Output().Halt(voice);
    else
        Output().Release(voice);
}

}  // namespace platform
