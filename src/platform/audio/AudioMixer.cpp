/*
 * Keeps one mixer state for the whole process, filled on first use from mixer.json or from
 * built-in defaults, and answers volume queries against it. A handle holds just a valid flag; its
 * methods reach the shared state through Loaded(), so a level set through one handle is seen by
 * the others. Levels are stored in decibels and fades as linear gains, both clamped on the way in,
 * and GroupGain multiplies them into one factor. The field codec at the end converts between a
 * handle and the mixer's name.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "platform/base/AssetError.h"
#include "platform/core/Ref.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/FieldIO.h"
#include "platform/data/JsonFile.h"

namespace platform {
namespace {

using nlohmann::json;

struct Parameter {
    std::string group;
    float decibels = 0;
};

struct MixerState {
    bool loaded = false;
    std::string name;
    std::map<std::string, Parameter> parameters;
    std::map<std::string, float> fades;  // group -> linear gain, 1 when absent
};

MixerState& State() {
    static MixerState state;
    return state;
}

// NaN is caught first because std::clamp would hand it back unchanged: its comparisons with NaN
// are false. Otherwise 35 becomes 20 and -200 becomes -80.
float Held(float decibels) {
    if (std::isnan(decibels)) return AudioMixer::kSilentDecibels;
    return std::clamp(decibels, AudioMixer::kSilentDecibels, AudioMixer::kLoudestDecibels);
}

// Without a designer file the game still has its two switches' parameters.
MixerState BuiltIn() {
    MixerState s;
    s.name = "Main";
    s.parameters["VolumeBG"] = {"Music", 0};
    s.parameters["VolumeSFX"] = {"SFX", 0};
    return s;
}

[[noreturn]] void Fail(const std::string& file, const std::string& where, const std::string& message) {
    throw AssetError(file + ": " + where + (where.empty() ? "" : ": ") + message);
}

// Throws at the first key that is neither in `known` nor "comment". An empty `where` means the
// top-level object.
void RejectUnknown(const json& object, const std::vector<std::string>& known, const std::string& file,
                   const std::string& where) {
    for (const auto& [key, value] : object.items())
        if (key != "comment" && std::find(known.begin(), known.end(), key) == known.end())
            Fail(file, where, "unknown field \"" + key + "\"");
}

Parameter ReadParameter(const json& j, const std::string& file, const std::string& where) {
    if (!j.is_object()) Fail(file, where, "expected an object with \"group\" and \"decibels\"");
    RejectUnknown(j, {"group", "decibels"}, file, where);
    Parameter p;
    const auto group = j.find("group");
    if (group == j.end() || !group->is_string()) Fail(file, where + ".group", "expected the name of a group");
    p.group = group->get<std::string>();
    if (const auto db = j.find("decibels"); db != j.end()) {
        if (!db->is_number()) Fail(file, where + ".decibels", "expected a number");
        p.decibels = Held(db->get<float>());
    }
    return p;
}

MixerState ReadFile(const std::filesystem::path& path) {
    const std::string file = path.string();
    const json j = ReadJsonFile(file);
    if (!j.is_object()) Fail(file, "", "not a JSON object");
    RejectUnknown(j, {"name", "parameters"}, file, "");
    MixerState s;
    s.name = j.value("name", std::string("Main"));
    const auto params = j.find("parameters");
    if (params == j.end() || !params->is_object())
        Fail(file, "parameters", "expected an object of parameters");
    for (const auto& [key, value] : params->items())
        s.parameters[key] = ReadParameter(value, file, "parameters." + key);
    return s;
}

MixerState& Loaded() {
    MixerState& s = State();
    if (s.loaded) return s;
    const std::filesystem::path path = std::filesystem::path(AssetFolder::Path()) / "mixer.json";
    std::error_code ec;
    // The assignment replaces the whole state, so fades set before a Reset() go too, and `loaded`
    // must be set afterwards because the new state arrives with it false. If ReadFile throws,
    // nothing is assigned and the next call tries again.
    s = std::filesystem::exists(path, ec) ? ReadFile(path) : BuiltIn();
    s.loaded = true;
    return s;
}

}  // namespace

AudioMixer AudioMixer::Main() {
    // Loads now, so a broken file throws here rather than at the handle's first use.
    Loaded();
    return AudioMixer(true);
}

void AudioMixer::Check() const {
    if (!valid_) throw MissingReference("the audio mixer field was never set");
}

const std::string& AudioMixer::name() const {
    static const std::string none;
    return valid_ ? Loaded().name : none;
}

// GroupGain computes from the stored value on each call, so a change here counts from the next
// query. It lasts until the state is loaded again.
bool AudioMixer::SetFloat(const std::string& parameter, float decibels) const {
    Check();
    auto& params = Loaded().parameters;
    const auto it = params.find(parameter);
    if (it == params.end()) return false;
    it->second.decibels = Held(decibels);
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
    Check();
    const auto& params = Loaded().parameters;
    const auto it = params.find(parameter);
    if (it == params.end()) return false;
    // Written only on success; for an unknown parameter the caller's variable keeps its value.
    decibels = it->second.decibels;
    return true;
}

// Multiplying gains is the same as adding decibels. With a fade of 0.5 and one parameter at -20 dB
// the result is 0.5 * 0.1 = 0.05; a single parameter at -80 dB makes it 0.
float AudioMixer::GroupGain(const std::string& group) const {
    Check();
    float gain = GroupFade(group);
    for (const auto& [name, p] : Loaded().parameters)
        if (p.group == group) gain *= DecibelsToGain(p.decibels);
    return gain;
}

void AudioMixer::SetGroupFade(const std::string& group, float gain) const {
    Check();
    Loaded().fades[group] = std::isnan(gain) ? 0 : std::clamp(gain, 0.0f, 1.0f);
}

float AudioMixer::GroupFade(const std::string& group) const {
    Check();
    const auto& fades = Loaded().fades;
    const auto it = fades.find(group);
    return it == fades.end() ? 1.0f : it->second;
}

// The map iterates in order of parameter name, and the search keeps a group driven by several
// parameters from being listed twice.
std::vector<std::string> AudioMixer::Groups() const {
    Check();
    std::vector<std::string> groups;
    for (const auto& [name, p] : Loaded().parameters)
        if (std::find(groups.begin(), groups.end(), p.group) == groups.end()) groups.push_back(p.group);
    return groups;
}

float AudioMixer::DecibelsToGain(float decibels) {
    if (!(decibels > kSilentDecibels)) return 0;  // also NaN: a broken value is silence, not noise
    return std::pow(10.0f, decibels / 20.0f);
}

// Clears just the flag; the file is read at the next call to Loaded(). Existing handles stay
// valid, since they hold no pointer into the state.
void AudioMixer::Reset() {
    State().loaded = false;
}

void FieldCodec<AudioMixer>::Read(const nlohmann::json& j, AudioMixer& v, JsonFieldReader& r) {
    if (j.is_null()) {
        v = AudioMixer();
        return;
    }
    if (!j.is_string()) r.Fail("expected the name of the audio mixer, or null");
    AudioMixer mixer;
    try {
        mixer = AudioMixer::Main();
    } catch (const AssetError& e) {
        r.Fail(e.what());
    }
    if (j.get<std::string>() != mixer.name())
        r.Fail("unknown audio mixer \"" + j.get<std::string>() + "\"; the game's mixer is \"" + mixer.name() +
               "\"");
    v = mixer;
}

nlohmann::json FieldCodec<AudioMixer>::Write(const AudioMixer& v, JsonFieldWriter&) {
    // An unset handle becomes null, which Read turns back into an unset handle.
    if (!v) return nullptr;
    return v.name();
}

}  // namespace platform
