#include "platform/audio/SoundSynthesis.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Band-limited step correction for the jumps in saw and square waves, so high notes do not fizz.
double PolyBlep(double t, double dt) {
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

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    static Biquad Make(bool highpass, double cutoff, int sampleRate) {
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
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

struct Envelope {
    double attack, decay, sustain, release, releaseAt;

    Envelope(const SoundVoice& v) : attack(v.attack), decay(v.decay), sustain(v.sustain), release(v.release) {
        if (attack + release > v.duration) {
            double k = v.duration / (attack + release);
            attack *= k;
            release *= k;
        }
        releaseAt = v.duration - release;
    }
    double Held(double t) const {
        if (t < attack) return t / attack;
        if (t < attack + decay) return 1 - (1 - sustain) * (t - attack) / decay;
        return sustain;
    }
    double At(double t) const {
        if (t < releaseAt) return Held(t);
        return release > 0 ? Held(releaseAt) * std::max(0.0, 1 - (t - releaseAt) / release) : 0;
    }
};

uint32_t NextRandom(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}
double RandomSigned(uint32_t& state) {
    return NextRandom(state) / 2147483647.5 - 1;
}

// Adds one note of the voice, at base frequency `hz` (0 for unpitched noise), into `out`.
void RenderNote(const SoundVoice& v, double hz, uint32_t seed, int sampleRate, std::vector<double>& out) {
    const size_t n = out.size();
    const double ratio = v.sweepTo && !v.frequencies.empty() ? *v.sweepTo / v.frequencies.front() : 1;
    const double nyquistSafe = 0.45 * sampleRate;
    uint32_t rng = seed * 2654435761u + 0x9E3779B9u;
    if (rng == 0) rng = 1;
    double phase = 0, held = RandomSigned(rng);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / sampleRate;
        double u = static_cast<double>(i) / static_cast<double>(n);
        double sweep = v.curve == SweepCurve::Exponential ? std::pow(ratio, u) : 1 + (ratio - 1) * u;
        double f = hz * sweep;
        if (v.vibrato.rate > 0)
            f *= std::pow(2.0, v.vibrato.depth / 12 * std::sin(2 * kPi * v.vibrato.rate * t));
        double dt = std::min(f, nyquistSafe) / sampleRate;

        double s = 0;
        switch (v.wave) {
            case Waveform::Sine:
                s = std::sin(2 * kPi * phase);
                break;
            case Waveform::Triangle: {
                double p = phase + 0.25;
                s = 1 - 4 * std::abs(p - std::floor(p) - 0.5);
                break;
            }
            case Waveform::Saw:
                s = 2 * phase - 1 - PolyBlep(phase, dt);
                break;
            case Waveform::Square: {
                double p = phase + 1 - v.duty;
                s = (phase < v.duty ? 1 : -1) + PolyBlep(phase, dt) - PolyBlep(p - std::floor(p), dt);
                s -= 2 * v.duty - 1;  // a narrow pulse sits off centre; keep it on zero
                break;
            }
            case Waveform::Noise:
                s = hz > 0 ? held : RandomSigned(rng);
                break;
        }
        out[i] += s;
        phase += dt;
        if (phase >= 1) {
            phase -= std::floor(phase);
            if (v.wave == Waveform::Noise) held = RandomSigned(rng);
        }
    }
}

}  // namespace

Pcm Synthesize(const SoundRecipe& recipe, int sampleRate) {
    if (sampleRate < 8000 || sampleRate > 192000)
        throw std::invalid_argument("sound \"" + recipe.name + "\": sample rate out of range");
    const int channels = recipe.channels;
    const size_t frames = static_cast<size_t>(std::llround(recipe.length * sampleRate));
    std::vector<float> mix(frames * static_cast<size_t>(channels), 0.0f);

    std::vector<double> note;
    for (const SoundVoice& v : recipe.voices) {
        const size_t first = static_cast<size_t>(std::llround(v.start * sampleRate));
        const size_t count = std::max<size_t>(1, static_cast<size_t>(std::llround(v.duration * sampleRate)));
        if (frames == 0 || (!recipe.loop && first >= frames)) continue;

        note.assign(count, 0.0);
        if (v.frequencies.empty()) RenderNote(v, 0, v.seed, sampleRate, note);
        for (size_t k = 0; k < v.frequencies.size(); ++k)
            RenderNote(v, v.frequencies[k], v.seed + static_cast<uint32_t>(k), sampleRate, note);

        if (v.lowpass > 0) {
            Biquad lp = Biquad::Make(false, v.lowpass, sampleRate);
            for (double& s : note) s = lp.Step(s);
        }
        if (v.highpass > 0) {
            Biquad hp = Biquad::Make(true, v.highpass, sampleRate);
            for (double& s : note) s = hp.Step(s);
        }

        // Equal-power pan keeps a voice as loud in the middle as at either side.
        double angle = (v.pan + 1) * kPi / 4;
        double gains[2] = {channels == 2 ? std::cos(angle) : 1.0, std::sin(angle)};
        Envelope env(v);
        for (size_t i = 0; i < count; ++i) {
            size_t frame = first + i;
            if (frame >= frames) {
                if (!recipe.loop) break;
                frame %= frames;
            }
            double t = static_cast<double>(i) / sampleRate;
            double level = env.At(t) * v.volume;
            if (v.tremolo.rate > 0)
                level *= 1 - v.tremolo.depth * 0.5 * (1 - std::cos(2 * kPi * v.tremolo.rate * t));
            double s = note[i] * level;
            for (int c = 0; c < channels; ++c) mix[frame * channels + c] += static_cast<float>(s * gains[c]);
        }
    }

    float loudest = 0;
    for (float s : mix) loudest = std::max(loudest, std::abs(s));
    double gain = 0;
    if (loudest > 0) gain = recipe.normalize || loudest > recipe.peak ? recipe.peak / loudest : 1.0;

    Pcm pcm;
    pcm.sampleRate = sampleRate;
    pcm.channels = channels;
    pcm.samples.resize(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        double s = std::clamp(mix[i] * gain, -1.0, 1.0);
        pcm.samples[i] = static_cast<int16_t>(std::lround(s * 32767));
    }
    return pcm;
}

Pcm SynthesizeSound(const nlohmann::json& recipe, int sampleRate, const std::string& name) {
    return Synthesize(SoundRecipe::Parse(recipe, name), sampleRate);
}

}  // namespace platform
