#pragma once
// Scene and template files: JSON object trees, parsed and checked once into a Blueprint, then built into a
// world as often as needed. Building a copy only creates objects and components and applies field JSON
// that is already known to be good.
//
//   object       {"name": "Launcher", "tag": "Untagged", "active": true,
//                 "position": [x, y] | [x, y, z], "scale": s | [x, y] | [x, y, z], "rotation": degrees,
//                 "children": [objects...],
//                 "components": [{"type": "ClassName", "enabled": true, "fields": {"Field": value}}]}
//   a copy of a template placed here
//                {"template": "Name", and optionally "name", "tag", "active", "position", "scale",
//                 "rotation" (in place of the template root's own), "children" (added under the copy's
//                 root) and "fields": {"ClassName": {"Field": value}} (over that component of the root)}
//   scene file   {"objects": [root objects...]}
//   template     one root object
//
// A reference field names an object by its path in the same file ("Root/Child"), or a path through a
// placed copy ("Root/Copy/Inside"); references are filled once every object exists. A template field
// names a template file. Any key "comment" is ignored; any other unknown key is an error.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/AssetError.h"
#include "platform/core/Math.h"
#include "platform/data/JsonFile.h"

namespace platform {

class Blueprint;
class SceneObject;
class Transform;
class World;
struct ComponentType;

struct ComponentPlan {
    const ComponentType* type = nullptr;
    bool enabled = true;
    nlohmann::json fields = nlohmann::json::object();
};

/// Field values written on a placed copy for one component of the copy's root, or of an object inside it.
struct FieldOverride {
    size_t componentIndex = 0;  // among that object's components
    nlohmann::json fields;
    int object = 0;  // index in the template's objects: 0 is its root
};

struct ObjectPlan {
    std::string path;  // within its file: for messages and references
    int parent = -1;   // index in Blueprint::objects, -1 for a root
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    Vector3 position;
    Vector3 scale = Vector3::One();
    float rotation = 0;
    std::vector<ComponentPlan> components;
    /// Set when this node is a copy of a template: the template's root takes this node's placement.
    std::shared_ptr<const Blueprint> placed;
    std::vector<FieldOverride> overrides;
};

class Blueprint {
  public:
    std::string file;                 // as named in messages
    std::vector<ObjectPlan> objects;  // parents before children, children in file order

    /// Index of the object at `path` in this file, or -1.
    int Find(const std::string& path) const;
    /// Makes an object findable by its path.
    void Index(int object) { byPath_.emplace(objects[static_cast<size_t>(object)].path, object); }
    /// The components of the first root, looking through placed copies.
    const std::vector<ComponentPlan>& RootComponents() const;
    /// Every component written here and in the templates placed here (each template once).
    void ForEachComponent(const std::function<void(const ComponentPlan&)>& visit) const;

  private:
    std::unordered_map<std::string, int> byPath_;
};

/// Parses a scene ({"objects": [...]}) or a template (one root object). Structure and component types are
/// checked here, templates placed here are loaded; fields and references are checked by CheckBlueprint.
/// Throws AssetError "file: object path: field "name": what is wrong".
std::shared_ptr<Blueprint> ParseScene(const nlohmann::json& scene, const std::string& file);
std::shared_ptr<Blueprint> ParseTemplate(const nlohmann::json& root, const std::string& file);

/// Builds the blueprint once in a scratch world to check every field and reference; throws AssetError.
void CheckBlueprint(const Blueprint& blueprint);

/// Parse and check a scene file in one go.
std::shared_ptr<const Blueprint> LoadSceneFile(const std::string& path);

/// Creates the blueprint's objects in `world` with their roots under `parent`, fills every field and
/// reference, and only then delivers Awake and OnEnable to the whole tree. Returns the roots in order.
/// On a failure nothing of the tree is left behind.
std::vector<SceneObject*> BuildBlueprint(World& world, const Blueprint& blueprint,
                                         Transform* parent = nullptr,
                                         const Vector3* rootWorldPosition = nullptr);

}  // namespace platform
