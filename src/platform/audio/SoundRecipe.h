#pragma once
// Sounds synthesised from small JSON recipes instead of audio files: sound effects as a few voices, music
// as note tracks against a tempo. This file reads and checks a recipe; SoundSynthesis.h renders it.
//
// ----------------------------------------------------------------------------------------------------------
// Sound recipe format
// ----------------------------------------------------------------------------------------------------------
// A recipe is one JSON object:
//
//   {
//     "channels": 1,         1 (mono) or 2 (stereo, interleaved left, right)                default 1
//     "peak": 0.8,           loudest sample as a fraction of full scale, 0.05..1           default 0.8
//     "normalize": true,     true: scale so the loudest sample is exactly "peak";
//                            false: leave the level alone unless it would pass "peak"      default true
//     "length": 0.5,         seconds, at most 60; default: where the last voice ends, or "beats" at the
//                            tempo
//     "loop": false,         the sound is meant to repeat: whatever sounds past the end is wrapped onto
//                            the start, so a tail crossing the seam is heard right after it; default false
//     "tempo": 120,          beats per minute for "tracks" (20..400)                       default 120
//     "beats": 16,           length of the pattern in beats (instead of "length"); tracks repeat to fill it
//     "voices": [ ... ],     sounds placed in seconds
//     "tracks": [ ... ]      note sequences placed in beats
//   }
// At least one of "voices" and "tracks" must be given. Everything is mixed, then brought to "peak", so
// nothing ever clips; per-voice "volume" only sets the balance within one sound.
//
// A voice sounds from "start" to "start" + "duration" and is silent outside it:
//   "start"      seconds, default 0             "duration"   seconds, required, above 0
//   "wave"       "sine" (default), "square", "triangle", "saw" or "noise"
//   "frequency"  Hz, a note name ("A4" = 440 Hz, "C#5", "Bb3"; octaves -1..9), or a list of them for a
//                chord. Required except for noise; noise with a frequency is held for each period, which
//                gives it a pitch.
//   "to"         end frequency (Hz or note) for a sweep over the whole duration; a chord sweeps by the same
//                ratio as its first note
//   "curve"      sweep shape, "exponential" (default, even in pitch) or "linear" (even in Hz)
//   "attack" 0.005, "decay" 0, "sustain" 1 (level 0..1), "release" 0.02: envelope times in seconds. The
//                release is the last part of the duration; when attack + release do not fit, both shrink.
//                A plucked sound is e.g. "attack": 0.002, "decay": 0.2, "sustain": 0.
//   "volume"     0..1, default 1                "pan"        -1 (left) .. 1 (right), stereo only, default 0
//   "duty"       square wave's high part, 0.05..0.95, default 0.5
//   "vibrato"    {"rate": Hz, "depth": semitones}    "tremolo" {"rate": Hz, "depth": 0..1}
//   "lowpass", "highpass"   cut-off in Hz (12 dB per octave), off by default
//   "seed"       whole number choosing the noise, default from the voice's position in the list
//
// A track is a voice without "start" and "duration", plus:
//   "notes"      required: a string of tokens separated by spaces, or a list of token strings. A token is
//                PITCH:BEATS, where PITCH is a note name, several joined by "+" for a chord ("C4+E4+G4"),
//                "x" for a hit at the track's "frequency" (drums; noise needs none), or "r" / "-" for a
//                rest; ":BEATS" is the note's length in beats, default 1 ("E5:0.5").
//   "frequency"  optional here: the pitch of "x" hits; with "to" it sets the sweep ratio for every note
//   "start"      offset in beats, default 0
//   "gate"       fraction of each note's length that sounds, 0.05..4, default 1; above 1 a note rings on
//                into the next (soft pads)
//   "repeat"     the notes repeat until the pattern ("beats", or the longest track) is full, default true
//
// Any object may carry a "comment" string, which is ignored. Any other unknown field is an error, so a typo
// never passes silently. A broken recipe throws AssetError naming the recipe and the field, e.g.
//   sound recipe "coin": voices[0].frequency: unknown note "H5"
// ----------------------------------------------------------------------------------------------------------
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/AssetError.h"

namespace platform {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };
enum class SweepCurve { Exponential, Linear };

/// A slow periodic wobble: vibrato depth in semitones, tremolo depth as a fraction of the level.
struct Wobble {
    double rate = 0;
    double depth = 0;
};

/// One sound in time; tracks are turned into these when parsed.
struct SoundVoice {
    double start = 0;
    double duration = 0;
    Waveform wave = Waveform::Sine;
    std::vector<double> frequencies;  // Hz; several make a chord; empty for unpitched noise
    std::optional<double> sweepTo;    // Hz reached by the first frequency at the end
    SweepCurve curve = SweepCurve::Exponential;
    double attack = 0.005, decay = 0, sustain = 1, release = 0.02;
    double volume = 1;
    double pan = 0;
    double duty = 0.5;
    Wobble vibrato, tremolo;
    double lowpass = 0, highpass = 0;  // Hz, 0 is off
    uint32_t seed = 1;
};

/// A checked sound recipe with its length resolved.
struct SoundRecipe {
    std::string name;
    int channels = 1;
    double length = 0;  // seconds
    bool loop = false;
    bool normalize = true;
    double peak = 0.8;
    std::vector<SoundVoice> voices;
    /// A hash of the recipe's text as parsed: recipes that say the same thing share it.
    uint64_t fingerprint = 0;

    /// Checks and reads a recipe; `name` is used in error messages. Throws AssetError on bad input.
    static SoundRecipe Parse(const nlohmann::json& recipe, const std::string& name);
    /// Reads and parses a recipe file, named after the file's stem. Throws AssetError if the file cannot be
    /// read, is not JSON, or is not a valid recipe.
    static SoundRecipe Load(const std::filesystem::path& file);
};

/// Frequency in Hz of a note name such as "A4", "C#5" or "Bb3"; nothing if the name is not a note.
std::optional<double> NoteFrequency(std::string_view note);

}  // namespace platform
