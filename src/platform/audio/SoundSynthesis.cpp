/*
 * Renders a checked sound recipe to 16-bit samples, either whole (Synthesize) or a block at a time
 * (SoundStream). Both paths mix through MixInto, which drives a VoiceCursor for each voice and
 * loop lap; a cursor sums its oscillators, filters the sum and shapes it with the envelope.
 * Scaling to the peak needs the loudest sample of the whole sound, so a stream takes its level up
 * front, and Level finds it by mixing the sound once and discarding the result. Oscillators and
 * filters carry state between samples, so reading backwards means replaying a voice from its
 * start.
 */
#include "platform/audio/SoundSynthesis.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/persist/RenderCache.h"

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Band-limited step correction for the jumps in saw and square waves, so high notes do not fizz.
double PolyBlep(double t, double dt) {
    // t is the phase in 0..1 and dt its step per sample. Only the samples within one step of the
    // wrap are corrected: the value climbs from 0 to 1 just before it and from -1 back to 0 just
    // after.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Second-order filter: the coefficients are already divided by a0, and x1, x2, y1, y2 hold the
// last two inputs and outputs.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    static Biquad Make(bool highpass, double cutoff, int sampleRate) {
        // The cut-off stays below half the sample rate, where the formulas hold. A filter that is
        // off (cut-off 0) still gets valid coefficients at 10 Hz, but VoiceCursor::Next never
        // steps it.
        double fc = std::clamp(cutoff, 10.0, 0.45 * sampleRate);
        double w = 2 * kPi * fc / sampleRate, c = std::cos(w), alpha = std::sin(w) / (2 * std::sqrt(0.5));
        double a0 = 1 + alpha;
        Biquad q;
        if (highpass) {
            q.b0 = (1 + c) / 2 / a0;
            q.b1 = -(1 + c) / a0;
        } else {
            q.b0 = (1 - c) / 2 / a0;
            q.b1 = (1 - c) / a0;
        }
        q.b2 = q.b0;
        q.a1 = -2 * c / a0;
        q.a2 = (1 - alpha) / a0;
        return q;
    }
    double Step(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The order matters: each older value must be saved before the newer one overwrites it.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

struct Envelope {
    double attack, decay, sustain, release, releaseAt;

    Envelope(const SoundVoice& v) : attack(v.attack), decay(v.decay), sustain(v.sustain), release(v.release) {
        // Attack and release shrink by the same factor to fit. With attack 0.005, release 0.02 and
        // duration 0.02, k is 0.8, giving 0.004 and 0.016, so the release begins just as the
        // attack ends.
        if (attack + release > v.duration) {
            double k = v.duration / (attack + release);
            attack *= k;
            release *= k;
        }
        releaseAt = v.duration - release;
    }
    // Level before the release. A zero attack or decay makes its test fail, so neither division
    // can be by zero.
    double Held(double t) const {
        if (t < attack) return t / attack;
        if (t < attack + decay) return 1 - (1 - sustain) * (t - attack) / decay;
        return sustain;
    }
    double At(double t) const {
        if (t < releaseAt) return Held(t);
        // The fade starts from the level reached at releaseAt, not from sustain, so a release that
        // cuts into the decay causes no jump.
        return release > 0 ? Held(releaseAt) * std::max(0.0, 1 - (t - releaseAt) / release) : 0;
    }
};

// Xorshift generator: a state of 0 would stay 0 for good, so callers must seed it with something
// else.
uint32_t NextRandom(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}
double RandomSigned(uint32_t& state) {
    return NextRandom(state) / 2147483647.5 - 1;
}

// One note of a voice at base frequency `hz` (0 for unpitched noise), a sample a step.
class Oscillator {
  public:
    Oscillator(const SoundVoice& v, double hz, uint32_t seed, int sampleRate, size_t count)
        : v_(v), hz_(hz), sampleRate_(sampleRate), count_(static_cast<double>(count)) {
        // The sweep is kept as a ratio so a chord holds its intervals: 440 and 550 Hz with sweepTo
        // 880 give ratio 2, and the second note heads for 1100 Hz.
        ratio_ = v.sweepTo && !v.frequencies.empty() ? *v.sweepTo / v.frequencies.front() : 1;
        rng_ = seed * 2654435761u + 0x9E3779B9u;
        if (rng_ == 0) rng_ = 1;
        held_ = RandomSigned(rng_);
    }

    /// The sample at index `i`; called for 0, 1, 2, ... in turn.
    double Next(size_t i) {
        const double nyquistSafe = 0.45 * sampleRate_;
        double t = static_cast<double>(i) / sampleRate_;
        // Progress through the note runs from 0 to just under 1, since the last index is count -
        // 1.
        double u = static_cast<double>(i) / count_;
        double sweep = 1;  // (1 to any power is exactly 1: most notes do not sweep, so skip the pow)
        if (ratio_ != 1)
            sweep = v_.curve == SweepCurve::Exponential ? std::pow(ratio_, u) : 1 + (ratio_ - 1) * u;
        double f = hz_ * sweep;
        // Depth is in semitones, so dividing by 12 turns it into octaves for the power of two.
        if (v_.vibrato.rate > 0)
            f *= std::pow(2.0, v_.vibrato.depth / 12 * std::sin(2 * kPi * v_.vibrato.rate * t));
        // Capping the step at 0.45 of a cycle keeps the pitch under half the sample rate and stops
        // PolyBlep's two correction zones from overlapping.
        double dt = std::min(f, nyquistSafe) / sampleRate_;

        double s = 0;
        switch (v_.wave) {
            case Waveform::Sine:
                s = std::sin(2 * kPi * phase_);
                break;
            case Waveform::Triangle: {
                // The quarter-cycle shift makes the triangle start at 0 and rise, as the sine
                // does.
                double p = phase_ + 0.25;
                s = 1 - 4 * std::abs(p - std::floor(p) - 0.5);
                break;
            }
            case Waveform::Saw:
                s = 2 * phase_ - 1 - PolyBlep(phase_, dt);
                break;
            case Waveform::Square: {
                // p is the phase measured from the falling edge at duty, so each of the square's
                // two jumps gets its own correction.
                double p = phase_ + 1 - v_.duty;
                s = (phase_ < v_.duty ? 1 : -1) + PolyBlep(phase_, dt) - PolyBlep(p - std::floor(p), dt);
                // At duty 0.25 the two levels become 1.5 and -0.5. Going past 1 is fine here, as
                // the mix is scaled later.
                s -= 2 * v_.duty - 1;  // a narrow pulse sits off centre; keep it on zero
                break;
            }
            case Waveform::Noise:
                s = hz_ > 0 ? held_ : RandomSigned(rng_);
                break;
        }
        phase_ += dt;
        if (phase_ >= 1) {
            phase_ -= std::floor(phase_);
            // Pitched noise draws a new value once per cycle. Unpitched noise has a step of 0,
            // never wraps, and draws per sample above.
            if (v_.wave == Waveform::Noise) held_ = RandomSigned(rng_);
        }
        return s;
    }

  private:
    // Held by reference, as in VoiceCursor: the voice must outlive this object and stay at the
    // same address.
    const SoundVoice& v_;
    double hz_, ratio_ = 1;
    int sampleRate_;
    double count_;
    uint32_t rng_ = 1;
    double phase_ = 0, held_ = 0;
};

}  // namespace

/// One voice sample by sample: its notes summed, filtered and shaped by the envelope, ready to be panned.
/// Going back means starting again from the voice's first sample, so streams read voices forwards.
class VoiceCursor {
  public:
    VoiceCursor(const SoundVoice& v, int sampleRate)
        : v_(v), sampleRate_(sampleRate), count_(VoiceFrames(v, sampleRate)), env_(v) {
        Restart();
    }

    /// The voice's sample at index `i`, which is at or after the last one asked for (else it starts over).
    double At(size_t i) {
        // next_ is already one past the last sample returned, so asking for that same index also
        // restarts. Skipped samples are still computed, because later ones depend on their state.
        if (i < next_) Restart();
        double s = 0;
        while (next_ <= i) s = Next();
        return s;
    }

  private:
    // Puts every piece of running state back to its beginning. The seeds are the same each time,
    // so a replay gives identical noise; adding k gives each note of a chord its own.
    void Restart() {
        notes_.clear();
        if (v_.frequencies.empty()) notes_.emplace_back(v_, 0, v_.seed, sampleRate_, count_);
        for (size_t k = 0; k < v_.frequencies.size(); ++k)
            notes_.emplace_back(v_, v_.frequencies[k], v_.seed + static_cast<uint32_t>(k), sampleRate_,
                                count_);
        lowpass_ = Biquad::Make(false, v_.lowpass, sampleRate_);
        highpass_ = Biquad::Make(true, v_.highpass, sampleRate_);
        next_ = 0;
    }
    double Next() {
        const size_t i = next_++;
        double note = 0;
        for (Oscillator& o : notes_) note += o.Next(i);
        // Filtering comes before the envelope, so the release fades the filter's ringing too
        // instead of the voice's end chopping it off.
        if (v_.lowpass > 0) note = lowpass_.Step(note);
        if (v_.highpass > 0) note = highpass_.Step(note);
        double t = static_cast<double>(i) / sampleRate_;
        double level = env_.At(t) * v_.volume;
        // Tremolo only lowers the level: it swings between 1 and 1 - depth, starting at 1.
        if (v_.tremolo.rate > 0)
            level *= 1 - v_.tremolo.depth * 0.5 * (1 - std::cos(2 * kPi * v_.tremolo.rate * t));
        return note * level;
    }

    const SoundVoice& v_;
    int sampleRate_;
    size_t count_;
    Envelope env_;
    std::vector<Oscillator> notes_;
    Biquad lowpass_, highpass_;
    size_t next_ = 0;
};

namespace {

void CheckRate(const SoundRecipe& recipe, int sampleRate) {
    if (sampleRate < 8000 || sampleRate > 192000)
        throw std::invalid_argument("sound \"" + recipe.name + "\": sample rate out of range");
}

size_t FramesOf(const SoundRecipe& recipe, int sampleRate) {
    return static_cast<size_t>(std::llround(recipe.length * sampleRate));
}

double LevelFor(const SoundRecipe& recipe, float loudest) {
    // Silence has no peak to scale to, and returning here avoids dividing by zero.
    if (loudest <= 0) return 0;
    // With peak 0.8, a loudest sample of 0.5 gives 1.6 when normalising and 1 otherwise; a loudest
    // of 1.6 gives 0.5 either way.
    return recipe.normalize || loudest > recipe.peak ? recipe.peak / loudest : 1.0;
}

void Quantise(std::span<const float> mix, double level, std::span<int16_t> out) {
    for (size_t i = 0; i < mix.size(); ++i) {
        // The clamp keeps the conversion within int16_t even if the caller's level is too high for
        // this mix.
        double s = std::clamp(mix[i] * level, -1.0, 1.0);
        out[i] = static_cast<int16_t>(std::lround(s * 32767));
    }
}

}  // namespace

size_t VoiceFrames(const SoundVoice& v, int sampleRate) {
    // At least one frame, so an oscillator never divides its progress by zero.
    return std::max<size_t>(1, static_cast<size_t>(std::llround(v.duration * sampleRate)));
}

SoundStream::SoundStream(const SoundRecipe& recipe, int sampleRate, double level)
    : recipe_(recipe), sampleRate_(sampleRate), frames_(FramesOf(recipe, sampleRate)), level_(level) {
    CheckRate(recipe, sampleRate);
    laps_.resize(recipe_.voices.size());
}

// Defined here, where VoiceCursor is a complete type, as destroying the cursors in laps_ requires.
SoundStream::~SoundStream() = default;

// With 100 frames, seeking to 250 lands on 50 in a looping sound and on the end, 100, otherwise.
// Cursors are left alone; they catch up or restart when next read.
void SoundStream::Seek(size_t frame) {
    position_ = frames_ > 0 ? frame % frames_ : 0;
    if (!recipe_.loop && frame >= frames_) position_ = frames_;
}

void SoundStream::Read(std::span<int16_t> out) {
    const size_t channels = static_cast<size_t>(recipe_.channels);
    size_t done = 0;
    while (done < out.size()) {
        if (position_ >= frames_ && recipe_.loop && frames_ > 0) position_ = 0;
        const size_t left = (out.size() - done) / channels;
        // A block never crosses the end of the sound, so a loop's seam always falls between two
        // MixInto calls.
        const size_t n = std::min({left, frames_ - std::min(position_, frames_), kBlockFrames});
        if (n == 0) {  // past the end of a sound that does not loop: silence
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), int16_t{0});
            return;
        }
        mix_.assign(n * channels, 0.0f);
        MixInto(position_, mix_);
        Quantise(mix_, level_, out.subspan(done, n * channels));
        position_ += n;
        done += n * channels;
    }
}

// Adds unscaled voices to the frames from `from` on. The caller must clear mix first and keep the
// range within the sound's length.
void SoundStream::MixInto(size_t from, std::span<float> mix) {
    const size_t channels = static_cast<size_t>(recipe_.channels);
    const size_t n = mix.size() / channels;
    for (size_t k = 0; k < recipe_.voices.size(); ++k) {
        const SoundVoice& v = recipe_.voices[k];
        const size_t first = static_cast<size_t>(std::llround(v.start * sampleRate_));
        const size_t count = VoiceFrames(v, sampleRate_);
        if (frames_ == 0 || (!recipe_.loop && first >= frames_)) continue;
        // Equal-power pan keeps a voice as loud in the middle as at either side.
        const double angle = (v.pan + 1) * kPi / 4;
        // Pan -1 gives gains 1 and 0, the middle about 0.707 each, and 1 gives 0 and 1. Mono
        // ignores pan and uses only the first gain.
        const double gains[2] = {channels == 2 ? std::cos(angle) : 1.0, std::sin(angle)};
        // A looping sound wraps what sounds past its end onto its start: lap m of the voice lands on the
        // frames m * length later. Each lap keeps its own cursor, so every lap is read forwards.
        const size_t laps = recipe_.loop ? (first + count + frames_ - 1) / frames_ : 1;
        for (size_t m = 0; m < laps; ++m) {
            const size_t lapStart = m * frames_ + from;
            const size_t lo = std::max(first, lapStart), hi = std::min(first + count, lapStart + n);
            if (lo >= hi) continue;
            if (laps_[k].size() <= m) laps_[k].resize(m + 1);
            auto& cursor = laps_[k][m];
            if (!cursor) cursor = std::make_unique<VoiceCursor>(v, sampleRate_);
            for (size_t u = lo; u < hi; ++u) {
                const double s = cursor->At(u - first);
                const size_t frame = u - lapStart;
                for (size_t c = 0; c < channels; ++c)
                    mix[frame * channels + c] += static_cast<float>(s * gains[c]);
            }
        }
    }
}

// Costs a full mix of the sound but holds only one block at a time. Voices are added in the same
// order as in Synthesize, so both arrive at the same level.
double SoundStream::Level(const SoundRecipe& recipe, int sampleRate) {
    SoundStream pass(recipe, sampleRate, 1);
    float loudest = 0;
    const size_t channels = static_cast<size_t>(recipe.channels);
    for (size_t at = 0; at < pass.frames_; at += kBlockFrames) {
        pass.mix_.assign(std::min(kBlockFrames, pass.frames_ - at) * channels, 0.0f);
        pass.MixInto(at, pass.mix_);
        for (float s : pass.mix_) loudest = std::max(loudest, std::abs(s));
    }
    return LevelFor(recipe, loudest);
}

Pcm Synthesize(const SoundRecipe& recipe, int sampleRate) {
    CheckRate(recipe, sampleRate);
    SoundStream whole(recipe, sampleRate, 1);
    std::vector<float> mix(whole.frames_ * static_cast<size_t>(recipe.channels), 0.0f);
    whole.MixInto(0, mix);
    float loudest = 0;
    for (float s : mix) loudest = std::max(loudest, std::abs(s));

    Pcm pcm;
    pcm.sampleRate = sampleRate;
    pcm.channels = recipe.channels;
    pcm.samples.resize(mix.size());
    Quantise(mix, LevelFor(recipe, loudest), pcm.samples);
    return pcm;
}

namespace {
// Each hash seeds the next, so the key changes with the kind of result, kSynthesisVersion, the
// recipe's fingerprint or the sample rate. The recipe's name is not hashed here.
uint64_t KeyOf(std::string_view what, const SoundRecipe& recipe, int sampleRate) {
    uint64_t h = RenderCache::Hash(what);
    h = RenderCache::Hash(kSynthesisVersion, h);
    h = RenderCache::Hash(recipe.fingerprint, h);
    return RenderCache::Hash(static_cast<uint64_t>(sampleRate), h);
}
}  // namespace

uint64_t SamplesKey(const SoundRecipe& recipe, int sampleRate) {
    return KeyOf("sound samples", recipe, sampleRate);
}

// Its own label keeps this key apart from the samples key of the same recipe and rate.
uint64_t LevelKey(const SoundRecipe& recipe, int sampleRate) {
    return KeyOf("sound level", recipe, sampleRate);
}

// A bad recipe throws AssetError from Parse before any rendering; a sample rate outside
// 8000..192000 throws std::invalid_argument.
Pcm SynthesizeSound(const nlohmann::json& recipe, int sampleRate, const std::string& name) {
    return Synthesize(SoundRecipe::Parse(recipe, name), sampleRate);
}

}  // namespace platform
