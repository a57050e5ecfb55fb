/*
 * Collects the state of a running world into one JSON document and writes it to a file. DumpState
 * walks the objects in hierarchy order, DumpObject adds each one's live components, and
 * DumpComponent lets the registered field table write the values. Class-wide values come from
 * readers held in a table shared by the process and are read at the moment of the dump.
 */
#include "platform/data/StateDump.h"

#include <charconv>
#include <cstdlib>
#include <map>

#include "platform/core/World.h"
#include "platform/data/ClassWide.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/persist/Files.h"
#include "platform/persist/PreferenceStore.h"

namespace platform {
namespace {

std::map<std::string, ClassWide::Reader>& Values() {
    static std::map<std::string, ClassWide::Reader> values;  // filled by static initialisers
    return values;
}

// Fields are mostly floats: write 0.1f as 0.1 rather than as the double nearest to it. Numbers that are
// not exactly a float (times, true doubles) stay as they are.
void ShortenFloats(nlohmann::json& j) {
    if (j.is_structured()) {
        for (auto& e : j) ShortenFloats(e);
        return;
    }
    // Integers, strings, booleans and null pass through unchanged.
    if (!j.is_number_float()) return;
    const double d = j.get<double>();
    const float f = static_cast<float>(d);
    // A value that came from 0.1f survives the round trip and is shortened; the double 0.1 does
    // not, and is kept. Shortening twice therefore does no harm.
    if (static_cast<double>(f) != d) return;
    char text[32];
    // to_chars gives the shortest text that reads back as the same float, but no terminator. One
    // byte is held back for it, since strtod needs one.
    const auto end = std::to_chars(text, text + sizeof text - 1, f).ptr;
    *end = '\0';
    j = std::strtod(text, nullptr);
}

nlohmann::json Vec(Vector3 v) {
    nlohmann::json j = {v.x, v.y, v.z};
    ShortenFloats(j);
    return j;
}

}  // namespace

// A second reader under the same name replaces the first.
bool ClassWide::Register(const std::string& name, Reader read) {
    Values()[name] = std::move(read);
    return true;
}

nlohmann::json ClassWide::Snapshot() {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, read] : Values()) out[name] = read();
    ShortenFloats(out);
    return out;
}

nlohmann::json DumpComponent(Component& component) {
    JsonFieldWriter writer;
    // Without a type of its own, the component is looked up by its runtime class; if that finds
    // nothing either, no fields are dumped.
    const ComponentType* type = component.type() ? component.type() : ComponentType::Find(typeid(component));
    if (type) type->fields->dump(component, writer);
    ShortenFloats(writer.out);
    return {
        {"type", component.TypeName()}, {"enabled", component.enabled()}, {"fields", std::move(writer.out)}};
}

nlohmann::json DumpObject(const SceneObject& o) {
    nlohmann::json components = nlohmann::json::array();
    // Components already destroyed but still in the object's list are left out.
    for (const auto& c : o.components())
        if (c->IsAlive()) components.push_back(DumpComponent(*c));
    nlohmann::json rotation = o.transform.rotation();
    ShortenFloats(rotation);
    return {{"path", o.Path()},
            {"name", o.name},
            {"tag", o.tag},
            {"active", o.activeSelf()},
            {"activeInHierarchy", o.activeInHierarchy()},
            {"position", Vec(o.transform.position())},
            {"localScale", Vec(o.transform.localScale)},
            {"rotation", rotation},
            {"components", std::move(components)}};
}

// The time values are stored as they are, without ShortenFloats; objects and class-wide values
// have been shortened by their own functions.
nlohmann::json DumpState(World& world) {
    const TimeState& t = world.time();
    const SceneEntry& scene = world.scenes().active;
    nlohmann::json objects = nlohmann::json::array();
    for (const SceneObject* o : world.AllObjectsInHierarchyOrder()) objects.push_back(DumpObject(*o));
    return {{"frame", t.frameCount},
            {"time", t.time},
            {"unscaledTime", t.unscaledTime},
            {"timeScale", t.timeScale},
            {"scene", {{"index", scene.index}, {"name", scene.name}}},
            {"objects", std::move(objects)},
            {"classWide", ClassWide::Snapshot()},
            {"prefs", Prefs::Snapshot()}};
}

void WriteStateDump(World& world, const std::string& path) {
    // Bytes that are not valid UTF-8 become replacement characters, where the default handler
    // would throw and lose the whole dump. The text is complete before the file is touched.
    const std::string text =
        DumpState(world).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (const IoStatus written = Files::ReplaceAtomically(path, text); !written)
        throw IoError("state dump: " + written.error);
}

}  // namespace platform
