#pragma once
// The state dump: one JSON document of everything a test or a tool may want to check after a run.
//   {"frame", "time", "unscaledTime", "timeScale", "scene": {"index", "name"},
//    "objects": [{"path", "name", "tag", "active", "activeInHierarchy", "position", "localScale", "rotation",
//                 "components": [{"type", "enabled", "fields": {...}}]}],
//    "classWide": {"Class.member": value}, "prefs": {"Key": value}}
// Objects come in hierarchy order; "position" and "rotation" (degrees) are in the world, "localScale" is the
// object's own. A reference field shows as its target's path, or null once the target is gone.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace platform {

class Component;
class SceneObject;
class World;

nlohmann::json DumpState(World& world);
nlohmann::json DumpObject(const SceneObject& object);
/// Every field the component lists, under its declared name.
nlohmann::json DumpComponent(Component& component);

/// Writes the dump to `path` (replacing it atomically); throws IoError naming the file.
void WriteStateDump(World& world, const std::string& path);

}  // namespace platform
