/*
 * Turns a JSON recipe into a flat list of voices, timed in seconds and pitched in hertz, plus a
 * total length. Parse reads the plain voices first, then the tracks, settles the pattern length
 * from all of them and only then lays their notes out as further voices. Bad fields fail with the
 * path to the field. Limits on length, voice count and summed note time bound the synthesis work.
 * Load uses a recipe read ahead if there is one and otherwise reads the file itself.
 */
#include "platform/audio/SoundRecipe.h"

#include "platform/data/JsonFile.h"
#include "platform/data/ReadAhead.h"
#include "platform/data/RecipeFields.h"
#include "platform/persist/RenderCache.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <stdexcept>

namespace platform {

using nlohmann::json;

namespace {

const char* TypeName(const json& v) {
    return RecipeFields::TypeName(v);
}

// The 60 here and the 20000 below are also written out in error messages, so change them together.
constexpr double kMaxSeconds = 60;
constexpr size_t kMaxVoices = 20000;
// Guards loading time against a recipe that asks for hours of oscillators (voices × notes × seconds).
constexpr double kMaxNoteSeconds = 3600;

std::string Indexed(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// The whole text must be a number: "2x" fails because parsing stops early. The finite check is
// needed because from_chars accepts "inf" and "nan".
std::optional<double> ParseNumber(std::string_view s) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Reads one JSON object of a recipe, failing with the recipe's name and the field's full path.
class Fields : public RecipeFields {
  public:
    Fields(const std::string& recipe, const json& object, std::string path)
        : RecipeFields("sound", recipe, object, std::move(path)) {}

    // A frequency in Hz or a note name.
    double FrequencyValue(const json& v, const std::string& path) const {
        if (v.is_number()) return NumberValue(v, path, 1, 20000);
        if (!v.is_string())
            Fail(path, std::string("expected a frequency in Hz or a note name, got ") + TypeName(v));
        std::string s = v.get<std::string>();
        // A name needs no range check: NoteFrequency stays within the 1 to 20000 accepted for
        // numbers, from about 7.7 for "Cb-1" to about 16744 for "B#9".
        auto f = NoteFrequency(s);
        if (!f) Fail(path, "unknown note \"" + s + "\" (expected e.g. \"A4\", \"C#5\", \"Bb3\")");
        return *f;
    }

    Wobble WobbleField(const char* key, double maxDepth) const {
        if (!Has(key)) return {};
        Fields w(recipe_, object_.at(key), PathOf(key));
        w.AllowOnly({"rate", "depth"});
        return {w.Required("rate", 0, 100), w.Required("depth", 0, maxDepth)};
    }
};

// Fields a voice and a track share: everything about how a note sounds.
void ParseTimbre(const Fields& f, SoundVoice& v) {
    std::string wave = f.Choice("wave", {"sine", "square", "triangle", "saw", "noise"}, "sine");
    v.wave = wave == "square"     ? Waveform::Square
             : wave == "triangle" ? Waveform::Triangle
             : wave == "saw"      ? Waveform::Saw
             : wave == "noise"    ? Waveform::Noise
                                  : Waveform::Sine;
    v.curve = f.Choice("curve", {"exponential", "linear"}, "exponential") == "linear"
                  ? SweepCurve::Linear
                  : SweepCurve::Exponential;
    if (f.Has("to")) v.sweepTo = f.FrequencyValue(f.object().at("to"), f.PathOf("to"));
    v.attack = f.Number("attack", v.attack, 0, kMaxSeconds);
    v.decay = f.Number("decay", v.decay, 0, kMaxSeconds);
    v.sustain = f.Number("sustain", v.sustain, 0, 1);
    v.release = f.Number("release", v.release, 0, kMaxSeconds);
    v.volume = f.Number("volume", 1, 0, 1);
    v.pan = f.Number("pan", 0, -1, 1);
    v.duty = f.Number("duty", 0.5, 0.05, 0.95);
    v.vibrato = f.WobbleField("vibrato", 24);
    v.tremolo = f.WobbleField("tremolo", 1);
    // 0 means the filter was left out. It cannot be confused with a given cutoff, which is at
    // least 10.
    v.lowpass = f.Has("lowpass") ? f.Required("lowpass", 10, 20000) : 0;
    v.highpass = f.Has("highpass") ? f.Required("highpass", 10, 20000) : 0;
    if (f.Has("seed")) {
        // The bound is the largest 32-bit unsigned value, so the cast below cannot overflow, and
        // fractions are refused rather than cut off.
        double seed = f.Required("seed", 0, 4294967295.0);
        if (seed != std::floor(seed)) f.FailAt("seed", "expected a whole number");
        v.seed = static_cast<uint32_t>(seed);
    }
}

// Voices and tracks both build their allowed list from this one, so a field added to ParseTimbre
// must be added here too or AllowOnly refuses it. "frequency" is listed although the callers read
// it, each with its own rule for when it is required. Keep this above kReadAhead: such objects are
// initialised in order within a file, and Read depends on this list.
const std::vector<const char*> kTimbreFields = {
    "wave", "curve", "to",      "attack",  "decay",   "sustain",  "release", "volume",
    "pan",  "duty",  "vibrato", "tremolo", "lowpass", "highpass", "seed",    "frequency"};

std::vector<double> ParseFrequencies(const Fields& f) {
    const json& v = f.object().at("frequency");
    std::string path = f.PathOf("frequency");
    if (!v.is_array()) return {f.FrequencyValue(v, path)};
    if (v.empty()) f.Fail(path, "expected at least one frequency");
    std::vector<double> out;
    for (size_t i = 0; i < v.size(); ++i) out.push_back(f.FrequencyValue(v[i], Indexed(path, i)));
    return out;
}

SoundVoice ParseVoice(const std::string& recipe, const json& value, const std::string& path) {
    Fields f(recipe, value, path);
    std::vector<const char*> allowed = kTimbreFields;
    allowed.insert(allowed.end(), {"start", "duration"});
    f.AllowOnly(allowed);
    SoundVoice v;
    ParseTimbre(f, v);
    v.start = f.Number("start", 0, 0, kMaxSeconds);
    v.duration = f.Required("duration", 1e-4, kMaxSeconds);
    if (f.Has("frequency"))
        v.frequencies = ParseFrequencies(f);
    else if (v.wave != Waveform::Noise)
        f.FailAt("frequency", "missing required field");
    // Catches a noise voice, which passes the check above without a frequency but has no pitch to
    // sweep from.
    if (v.sweepTo && v.frequencies.empty()) f.FailAt("to", "a sweep needs a \"frequency\" to start from");
    return v;
}

struct NoteToken {
    bool rest = false;
    bool hit = false;
    std::vector<double> frequencies;
    double beats = 1;
};

// Reads one token such as "C4+E4:2": the part after the colon gives 2 beats, and the rest splits
// at '+' into two frequencies, about 261.6 and 329.6. Without a colon the length is 1 beat.
NoteToken ParseToken(const Fields& f, std::string_view token, const std::string& path) {
    auto fail = [&](const std::string& what) {
        std::string message = "\"";
        f.Fail(path, message.append(token).append("\": ").append(what));
    };
    NoteToken n;
    std::string_view pitch = token;
    if (auto colon = token.find(':'); colon != std::string_view::npos) {
        pitch = token.substr(0, colon);
        auto beats = ParseNumber(token.substr(colon + 1));
        if (!beats || *beats <= 0 || *beats > 1024)
            fail("the length after ':' must be a number of beats above 0");
        n.beats = *beats;
    }
    if (pitch == "r" || pitch == "-") {
        n.rest = true;
    } else if (pitch == "x") {
        n.hit = true;
    } else {
        while (!pitch.empty()) {
            size_t plus = pitch.find('+');
            std::string_view one = pitch.substr(0, plus);
            std::optional<double> hz = NoteFrequency(one);
            if (!hz) hz = ParseNumber(one);
            if (!hz || *hz < 1 || *hz > 20000) fail("unknown note \"" + std::string(one) + "\"");
            n.frequencies.push_back(*hz);
            if (plus == std::string_view::npos) break;
            pitch.remove_prefix(plus + 1);
            // The loop would end quietly on an empty remainder, so "C4+" has to be caught here.
            if (pitch.empty()) fail("a chord cannot end with '+'");
        }
        // Reached with nothing read when the token starts with its colon, as in ":2".
        if (n.frequencies.empty()) fail("expected a note, \"x\" or \"r\"");
    }
    return n;
}

std::vector<NoteToken> ParseNotes(const Fields& f) {
    const json& v = f.Raw("notes");
    std::string path = f.PathOf("notes");
    std::vector<std::string> tokens;
    // A string is split at whitespace, while each entry of a list is one whole token, so "C4 E4"
    // inside a list is an error.
    if (v.is_string()) {
        std::istringstream words(v.get<std::string>());
        for (std::string w; words >> w;) tokens.push_back(w);
    } else if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_string())
                f.Fail(Indexed(path, i), std::string("expected a note string, got ") + TypeName(v[i]));
            tokens.push_back(v[i].get<std::string>());
        }
    } else {
        f.Fail(path, std::string("expected a string of notes or a list of them, got ") + TypeName(v));
    }
    if (tokens.empty()) f.Fail(path, "expected at least one note");
    std::vector<NoteToken> notes;
    for (size_t i = 0; i < tokens.size(); ++i) notes.push_back(ParseToken(f, tokens[i], Indexed(path, i)));
    return notes;
}

struct Track {
    SoundVoice sound;  // timbre; frequencies are the pitch of "x" hits
    std::vector<NoteToken> notes;
    double startBeats = 0;
    // Scales how long a note sounds, not when the next one begins.
    double gate = 1;
    bool repeat = true;
    double lengthBeats = 0;  // one pass through the notes
    std::string path;
};

Track ParseTrack(const std::string& recipe, const json& value, const std::string& path) {
    Fields f(recipe, value, path);
    std::vector<const char*> allowed = kTimbreFields;
    allowed.insert(allowed.end(), {"notes", "start", "gate", "repeat"});
    f.AllowOnly(allowed);
    Track t;
    t.path = path;
    ParseTimbre(f, t.sound);
    if (f.Has("frequency")) t.sound.frequencies = ParseFrequencies(f);
    if (t.sound.sweepTo && t.sound.frequencies.empty())
        f.FailAt("to", "a track's sweep needs a \"frequency\" to set its ratio");
    t.notes = ParseNotes(f);
    for (size_t i = 0; i < t.notes.size(); ++i) {
        const NoteToken& n = t.notes[i];
        if (n.hit && t.sound.frequencies.empty() && t.sound.wave != Waveform::Noise)
            f.Fail(Indexed(f.PathOf("notes"), i),
                   "\"x\" needs the track's \"frequency\" unless the wave is noise");
        t.lengthBeats += n.beats;
    }
    t.startBeats = f.Number("start", 0, 0, 4096);
    t.gate = f.Number("gate", 1, 0.05, 4);
    t.repeat = f.Bool("repeat", true);
    return t;
}

// Lays a track's notes out as voices from its start to the end of the pattern.
void PlaceTrack(const Track& t, double patternBeats, double secondsPerBeat, std::vector<SoundVoice>& out,
                const Fields& f) {
    // The sweep is kept as a ratio so that it follows each note: with a frequency of 200 and a
    // "to" of 100 the ratio is 0.5, and a note at 440 sweeps to 220. ParseTrack has made sure that
    // a swept track has a first frequency.
    double ratio = t.sound.sweepTo ? *t.sound.sweepTo / t.sound.frequencies.front() : 1;
    double at = t.startBeats;
    // With a pattern of 4 beats and a single 3-beat note, repeating places notes at 0 and 3, the
    // second cut to 1 beat, and stops when the position reaches 6. The end is tested before each
    // note, so a pass may break off partway. A track that does not repeat plays its notes once,
    // uncut, even past the pattern's end.
    while (true) {
        for (const NoteToken& n : t.notes) {
            if (t.repeat && at >= patternBeats) return;
            // A repeated pattern is cut at the seam; a gate above 1 still rings past it, onto the start.
            double beats = (t.repeat ? std::min(n.beats, patternBeats - at) : n.beats) * t.gate;
            if (!n.rest) {
                // The list already holds the plain voices and earlier tracks, so the limit covers
                // the recipe as a whole.
                if (out.size() >= kMaxVoices) f.Fail(t.path, "too many notes (more than 20000)");
                SoundVoice v = t.sound;
                if (!n.hit) v.frequencies = n.frequencies;
                // A chord has one sweep target, taken from its first note.
                if (t.sound.sweepTo) v.sweepTo = v.frequencies.front() * ratio;
                v.start = at * secondsPerBeat;
                v.duration = beats * secondsPerBeat;
                v.seed = t.sound.seed + static_cast<uint32_t>(out.size());  // each hit its own noise
                out.push_back(v);
            }
            // Moves on by the written length, without gate or cut, so a gate of 0.5 leaves a gap
            // and a gate of 2 overlaps the next note.
            at += n.beats;
        }
        if (!t.repeat) return;
    }
}

}  // namespace

// Counts semitones on the MIDI scale, where A4 is 69 and 440 Hz. "C#5" gives 0 + 1 for the pitch
// and (5 + 1) × 12 for the octave, so 73, four semitones above A4 or about 554.4 Hz. "Cb4" comes
// to 59, the same as "B3".
std::optional<double> NoteFrequency(std::string_view note) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return std::nullopt;
    int semitone = kSemitone[note[0] - 'A'];
    std::string_view rest = note.substr(1);
    if (rest[0] == '#')
        semitone += 1, rest.remove_prefix(1);
    else if (rest[0] == 'b')
        semitone -= 1, rest.remove_prefix(1);
    int octave = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), octave);
    if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size() || octave < -1 || octave > 9)
        return std::nullopt;
    int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

SoundRecipe SoundRecipe::Parse(const json& recipe, const std::string& name) {
    Fields f(name, recipe, "");
    f.AllowOnly({"channels", "peak", "normalize", "length", "loop", "tempo", "beats", "voices", "tracks"});
    if (!f.Has("voices") && !f.Has("tracks")) f.Fail("voices", "a sound needs \"voices\" or \"tracks\"");
    SoundRecipe r;
    r.name = name;
    // Hashes the parsed content rather than the file's text, so spacing and key order make no
    // difference. The name is not part of it.
    r.fingerprint = RenderCache::Hash(recipe.dump());
    double channels = f.Number("channels", 1, 1, 2);
    if (channels != std::floor(channels)) f.FailAt("channels", "expected 1 or 2");
    r.channels = static_cast<int>(channels);
    r.peak = f.Number("peak", 0.8, 0.05, 1);
    r.normalize = f.Bool("normalize", true);
    r.loop = f.Bool("loop", false);
    double tempo = f.Number("tempo", 120, 20, 400);
    double secondsPerBeat = 60 / tempo;
    if (f.Has("length") && f.Has("beats")) f.FailAt("beats", "give either \"length\" or \"beats\", not both");

    auto list = [&](const char* key) -> const json& {
        const json& v = f.Raw(key);
        if (!v.is_array()) f.FailAt(key, std::string("expected a list, got ") + TypeName(v));
        return v;
    };
    double end = 0;
    if (f.Has("voices")) {
        const json& voices = list("voices");
        for (size_t i = 0; i < voices.size(); ++i) {
            r.voices.push_back(ParseVoice(name, voices[i], Indexed("voices", i)));
            // Gives unseeded voices different seeds by their place in the list: 1, 2, 3.
            if (!voices[i].contains("seed")) r.voices.back().seed = static_cast<uint32_t>(i + 1);
            end = std::max(end, r.voices.back().start + r.voices.back().duration);
        }
    }
    if (f.Has("tracks")) {
        const json& tracks = list("tracks");
        std::vector<Track> parsed;
        // Every track is parsed before one is placed, because the longest sets the pattern that
        // shorter ones repeat to fill: beside a 16-beat track, a 4-beat one is laid out four
        // times.
        double patternBeats = 0;
        for (size_t i = 0; i < tracks.size(); ++i) {
            parsed.push_back(ParseTrack(name, tracks[i], Indexed("tracks", i)));
            patternBeats = std::max(patternBeats, parsed.back().startBeats + parsed.back().lengthBeats);
        }
        // A given "beats" replaces the longest track's length and may be shorter. The upper bound
        // is 60 seconds in beats, 120 at the default tempo.
        if (f.Has("beats")) patternBeats = f.Required("beats", 1.0 / 64, kMaxSeconds / secondsPerBeat);
        for (const Track& t : parsed) PlaceTrack(t, patternBeats, secondsPerBeat, r.voices, f);
        end = std::max(end, patternBeats * secondsPerBeat);
    } else if (f.Has("beats")) {
        end = f.Required("beats", 1.0 / 64, kMaxSeconds / secondsPerBeat) * secondsPerBeat;
    }
    // PlaceTrack guards its own additions; this catches a recipe whose plain voices alone are too
    // many.
    if (r.voices.size() > kMaxVoices) f.Fail("voices", "too many voices (more than 20000)");

    // A given length wins even where voices run beyond it. The derived one counts start plus
    // duration, without release.
    r.length = f.Has("length") ? f.Required("length", 0, kMaxSeconds) : end;
    // Needed for a derived length: a voice starting at 40 for 30 seconds passes its own field
    // checks but ends at 70.
    if (r.length > kMaxSeconds) f.Fail("length", "the sound would be longer than 60 seconds");

    // Each frequency of a chord counts separately and unpitched noise counts once, so a three-note
    // chord of 2 seconds adds 6.
    double work = 0;
    for (const SoundVoice& v : r.voices)
        work += v.duration * static_cast<double>(std::max<size_t>(1, v.frequencies.size()));
    if (work > kMaxNoteSeconds) f.Fail("voices", "too much sound to synthesise (over an hour of notes)");
    return r;
}

namespace {

SoundRecipe Read(const std::string& path) {
    return SoundRecipe::Parse(ReadJsonFile(path), std::filesystem::path(path).stem().string());
}

// Recipes are read and checked ahead, on the read-ahead's workers, while the game starts.
[[maybe_unused]] const bool kReadAhead = ReadAhead::Kind<SoundRecipe>("sounds", Read);

}  // namespace

SoundRecipe SoundRecipe::Load(const std::filesystem::path& file) {
    // What was read ahead went through the same Read, so the recipe is the same either way.
    if (std::optional<SoundRecipe> ready = ReadAhead::Take<SoundRecipe>(file.string()))
        return std::move(*ready);
    return Read(file.string());
}

}  // namespace platform
