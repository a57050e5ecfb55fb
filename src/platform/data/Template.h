#pragma once
// Templates: object trees in assets/templates/NAME.json, parsed and checked once, then copied cheaply.
//     Template Launcher;                         // a field: "Launcher": "WallBallLauncher" in the scene
//     SceneObject& copy = Instantiate(Launcher, {x, y, 0}, shaft);
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/data/FieldCodec.h"

namespace platform {

class Blueprint;
class Prototype;
class SceneObject;
class Transform;

namespace detail {
struct TemplateSlot {
    std::string name;
    std::shared_ptr<const Blueprint> blueprint;  // empty while the file is being read
    /// Built at the first copy; copies are made from it. Empty with `readCopies` when a field of the
    /// template cannot be copied, and every copy is read from the blueprint.
    std::shared_ptr<const Prototype> prototype;
    bool readCopies = false;
    unsigned prototypeGeneration = 0;  // of the template cache, when the prototype was built
};
}  // namespace detail

class Template {
  public:
    /// No template: Instantiate refuses it.
    Template() = default;

    /// The template file `assets/templates/NAME.json`, read and checked on first use and kept from then
    /// on. Throws AssetError naming the file, object path and field of anything wrong in it.
    static Template Load(const std::string& name);
    /// A template from JSON in hand (tests, tools); `file` names it in messages. Not kept in the cache.
    static Template FromJson(const nlohmann::json& root, const std::string& file);
    /// Forgets every loaded template, so files are read again (tests, and tools that edit them).
    static void ClearCache();
    /// Like Load, for placing a copy inside a file: a template that (through others) places itself is
    /// an error rather than an endless tree.
    static Template LoadForPlacing(const std::string& name);

    /// The template's name (its file in assets/templates/ without ".json").
    const std::string& name() const;
    /// Whether a template is set (a field left empty holds none).
    explicit operator bool() const { return slot_ && slot_->blueprint; }
    /// The same loaded template.
    bool operator==(const Template& o) const { return slot_ == o.slot_; }

    /// The parsed tree. Only valid on a set template.
    const Blueprint& blueprint() const;
    /// The parsed tree, shared, for placing it inside another file.
    std::shared_ptr<const Blueprint> shared() const;
    /// Where the template itself stands: its root's own placement.
    Vector3 position() const;
    /// The template built once, that copies are made from (made on first use); nullptr when copies are
    /// read from the blueprint. Only valid on a set template.
    const Prototype* prototype() const;

  private:
    explicit Template(std::shared_ptr<detail::TemplateSlot> slot) : slot_(std::move(slot)) {}
    std::shared_ptr<detail::TemplateSlot> slot_;
};

/// A fresh copy of the template, its root placed where the template itself stands, relative to `parent`
/// (nullptr: in the world). Awake and OnEnable run before it returns; Start on the next frame.
SceneObject& Instantiate(const Template& original, Transform* parent = nullptr);
/// The same with the root at `position` in the world.
SceneObject& Instantiate(const Template& original, Vector3 position, Transform* parent = nullptr);

namespace detail {
/// Called with every template a field names while a scene is being checked (to warm its assets).
void SetTemplateNamedListener(std::function<void(const Template&)> listener);
}  // namespace detail

/// A template field names a template file, or is null.
template <>
struct NamedAsset<Template> {
    static constexpr const char* kKind = "a template";
    static void Named(const Template& t);  // tells the listener above
};

}  // namespace platform
