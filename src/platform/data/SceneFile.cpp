// Parsing scene and template files into blueprints. Building them is in SceneBuild.cpp.
#include "platform/data/SceneFile.h"

#include <set>
#include <string_view>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/Template.h"

namespace platform {
namespace {

using nlohmann::json;

// A key outside these sets is an error, so a new one must be added here as well as read below. The
// two node kinds differ on purpose: a copy with "components" is refused, since its components come
// from the template and are changed through "fields" and "childFields".
const std::set<std::string, std::less<>> kObjectKeys = {
    "name", "tag", "active", "position", "scale", "rotation", "children", "components", "comment"};
const std::set<std::string, std::less<>> kCopyKeys = {"template", "name",        "tag",      "active",
                                                      "position", "scale",       "rotation", "children",
                                                      "fields",   "childFields", "comment"};
const std::set<std::string, std::less<>> kComponentKeys = {"type", "enabled", "fields", "comment"};

// Flattens the nested JSON into `bp_.objects` depth first. Each node is appended before its
// children, so a parent's index is smaller than theirs; the builder relies on this when it looks
// up the parent's live object by index. Parents are passed as indices because the list grows
// during the recursion.
class Parser {
  public:
    Parser(Blueprint& out) : bp_(out) {}

    // Until a node's name is known, `where` is its position in the JSON, such as "objects[2]";
    // after that, messages use its path of names.
    void Object(const json& j, int parent, const std::string& where) {
        if (!j.is_object()) Fail(where, "", "expected an object");
        if (j.contains("template"))
            Copy(j, parent, where);
        else
            Plain(j, parent, where);
    }

  private:
    [[noreturn]] void Fail(const std::string& where, const std::string& field,
                           const std::string& what) const {
        throw AssetError(bp_.file + ": " + where + ": " + (field.empty() ? "" : "field \"" + field + "\": ") +
                         what);
    }

    // `prefix` leads to a nested object: with "components[1]." a stray key "speed" is reported as
    // "components[1].speed".
    void RejectUnknown(const json& j, const std::set<std::string, std::less<>>& allowed,
                       const std::string& where, const std::string& prefix = "") const {
        for (const auto& [key, value] : j.items())
            if (!allowed.contains(key)) Fail(where, prefix + key, "no such field");
    }

    // Adds the node and returns its index; `where` becomes its path once it has a name.
    int Add(ObjectPlan plan, int parent) {
        // A parent of -1 marks a root. For a node "Label" under a parent whose path is
        // "Hud/Panel", the path becomes "Hud/Panel/Label".
        plan.parent = parent;
        const std::string parentPath = parent < 0 ? "" : bp_.objects[static_cast<size_t>(parent)].path + "/";
        plan.path = parentPath + plan.name;
        bp_.objects.push_back(std::move(plan));
        const int index = static_cast<int>(bp_.objects.size()) - 1;
        bp_.Index(index);
        return index;
    }

    void Plain(const json& j, int parent, const std::string& where) {
        ObjectPlan plan;
        // Checked before Name, which looks the key up in a const document and so needs it to be
        // there.
        if (!j.contains("name")) Fail(where, "name", "every object needs a name");
        plan.name = Name(j, where);
        const std::string path = PathFor(parent, plan.name);
        RejectUnknown(j, kObjectKeys, path);
        Placement(j, plan, path);
        if (const auto c = j.find("components"); c != j.end()) Components(*c, plan, path);
        // The plan is moved away here, so everything that fills it comes first, and the children
        // follow because they need its index and path.
        const int index = Add(std::move(plan), parent);
        Children(j, index, path);
    }

    void Copy(const json& j, int parent, const std::string& where) {
        const json& name = j["template"];
        if (!name.is_string()) Fail(where, "template", "expected the name of a template");
        ObjectPlan plan;
        // Without a name of its own, the copy goes by the template's name for now, just so that
        // errors before the template is loaded can say where they are.
        plan.name = j.contains("name") ? Name(j, where) : name.get<std::string>();
        std::string path = PathFor(parent, plan.name);
        RejectUnknown(j, kCopyKeys, path);
        Template t;
        try {
            t = Template::LoadForPlacing(name.get<std::string>());
        } catch (const AssetError& e) {
            // Wraps the template's own message, so a failure deep in nested templates lists each
            // placing file on the way down to the cause.
            Fail(path, "template", e.what());
        }
        // The order matters: the root's look goes in first, then Placement overwrites what this
        // node states. The path is worked out again because the name may have changed: a node
        // placing "enemy", whose root is called "Slime", moves from "enemy" to "Slime".
        TakeLookOf(t.blueprint().objects.front(), plan, !j.contains("name"));
        path = PathFor(parent, plan.name);
        Placement(j, plan, path);
        // Must be set before the overrides are read, as both readers look up components through
        // `plan.placed`.
        plan.placed = t.shared();
        if (const auto f = j.find("fields"); f != j.end()) Overrides(*f, plan, path);
        if (const auto f = j.find("childFields"); f != j.end()) ChildOverrides(*f, plan, path);
        const int index = Add(std::move(plan), parent);
        // These children belong to this file's blueprint, not the template's; they are built under
        // the root of the copy.
        Children(j, index, path);
    }

    // A copy stands as its template's root does, unless the placing node says otherwise.
    static void TakeLookOf(const ObjectPlan& root, ObjectPlan& plan, bool name) {
        if (name) plan.name = root.name;
        plan.tag = root.tag;
        plan.active = root.active;
        plan.position = root.position;
        plan.scale = root.scale;
        plan.rotation = root.rotation;
    }

    std::string PathFor(int parent, const std::string& name) const {
        return parent < 0 ? name : bp_.objects[static_cast<size_t>(parent)].path + "/" + name;
    }

    // The caller makes sure "name" is present. A slash is refused because it separates the names
    // in a path: an object called "A/B" could not be told from a child B of A.
    std::string Name(const json& j, const std::string& where) const {
        const json& n = j["name"];
        if (!n.is_string() || n.get_ref<const std::string&>().empty()) Fail(where, "name", "expected a name");
        const std::string& s = n.get_ref<const std::string&>();
        if (s.find('/') != std::string::npos) Fail(where, "name", "a name cannot hold '/'");
        return s;
    }

    // An absent key leaves the plan as it was, which means the defaults for a plain object and the
    // template root's values for a copy.
    void Placement(const json& j, ObjectPlan& plan, const std::string& where) const {
        if (const auto t = j.find("tag"); t != j.end()) {
            if (!t->is_string()) Fail(where, "tag", "expected a text");
            plan.tag = t->get<std::string>();
        }
        if (const auto a = j.find("active"); a != j.end()) {
            if (!a->is_boolean()) Fail(where, "active", "expected true or false");
            plan.active = a->get<bool>();
        }
        if (const auto p = j.find("position"); p != j.end())
            plan.position = Vector(*p, where, "position", 0, kCoordinate);
        if (const auto s = j.find("scale"); s != j.end()) {
            // One number is a uniform scale, a list is a scale for each axis: [2, 3] gives x 2, y
            // 3 and z 1, so a flat scale does not squash z to 0.
            if (s->is_number()) {
                plan.scale = Vector3::Uniform(Finite(*s, where, "scale", kSignedFactor));
            } else {
                plan.scale = Vector(*s, where, "scale", 1, kSignedFactor);
            }
        }
        if (const auto r = j.find("rotation"); r != j.end()) {
            if (!r->is_number()) Fail(where, "rotation", "expected degrees");
            plan.rotation = Finite(*r, where, "rotation", kDegrees);
        }
    }

    // `z` is used when the list has two numbers: 0 for a position, 1 for a scale.
    Vector3 Vector(const json& v, const std::string& where, const char* field, float z,
                   const FieldRange& range) const {
        if (!v.is_array() || v.size() < 2 || v.size() > 3) Fail(where, field, "expected [x, y] or [x, y, z]");
        for (const json& e : v)
            if (!e.is_number()) Fail(where, field, "expected [x, y] or [x, y, z]");
        return {Finite(v[0], where, field, range), Finite(v[1], where, field, range),
                v.size() == 3 ? Finite(v[2], where, field, range) : z};
    }

    // A placement beyond the float range would put NaN into every position below it, and from there into
    // what is drawn; one merely far beyond the world's size does the same a few steps later.
    float Finite(const json& n, const std::string& where, const char* field, const FieldRange& range) const {
        // A number can be a valid double and still not fit a float, as 1e39 does, so that is
        // tested before the range of the field.
        const std::optional<float> f = FiniteFloat(n);
        if (!f) Fail(where, field, "expected finite numbers within ±3.4e38");
        if (const auto outside = OutsideRange(*f, range)) Fail(where, field, *outside);
        return *f;
    }

    void Components(const json& list, ObjectPlan& plan, const std::string& where) const {
        if (!list.is_array()) Fail(where, "components", "expected a list");
        for (size_t i = 0; i < list.size(); ++i) plan.components.push_back(Component(list[i], where, i));
    }

    ComponentPlan Component(const json& c, const std::string& where, size_t i) const {
        const std::string at = "components[" + std::to_string(i) + "]";
        if (!c.is_object()) Fail(where, at, "expected an object");
        RejectUnknown(c, kComponentKeys, where, at + ".");
        const auto type = c.find("type");
        if (type == c.end() || !type->is_string()) Fail(where, at + ".type", "expected a component type");
        ComponentPlan plan;
        plan.type = ComponentType::Find(type->get<std::string>());
        // Refused here, so the builder can use the type of each component plan without a null
        // test.
        if (!plan.type)
            Fail(where, at + ".type", "unknown component type \"" + type->get<std::string>() + "\"");
        if (const auto e = c.find("enabled"); e != c.end()) {
            if (!e->is_boolean()) Fail(where, at + ".enabled", "expected true or false");
            plan.enabled = e->get<bool>();
        }
        if (const auto f = c.find("fields"); f != c.end()) {
            if (!f->is_object()) Fail(where, at + ".fields", "expected an object");
            // Kept as raw JSON. Its keys and values are judged later, when the component type
            // loads them in a checking build.
            plan.fields = *f;
        }
        return plan;
    }

    // Turns each class name into the component's position on the template's root. The builder uses
    // that same position on the live object, so plans and live components must keep one order.
    // When the root has two components of a type, the first is the one overridden.
    void Overrides(const json& fields, ObjectPlan& plan, const std::string& where) const {
        if (!fields.is_object()) Fail(where, "fields", "expected {\"ClassName\": {fields}}");
        const auto& root = plan.placed->RootComponents();
        for (const auto& [typeName, values] : fields.items()) {
            size_t index = 0;
            while (index < root.size() && root[index].type->name != typeName) ++index;
            if (index == root.size())
                Fail(where, "fields." + typeName, "the template's root has no such component");
            if (!values.is_object()) Fail(where, "fields." + typeName, "expected an object");
            plan.overrides.push_back({index, values});
        }
    }

    // "childFields": {"Panel/Countdown": {"ClassName": {fields}}}: fields of an object inside the copy,
    // by its path below the template's root, so a placing scene can wire a template's inner links.
    void ChildOverrides(const json& byPath, ObjectPlan& plan, const std::string& where) const {
        if (!byPath.is_object())
            Fail(where, "childFields", "expected {\"Child/Path\": {\"ClassName\": {fields}}}");
        const Blueprint& placed = *plan.placed;
        for (const auto& [childPath, fields] : byPath.items()) {
            const std::string at = "childFields." + childPath;
            // For a template root "Hud", the key "Panel/Countdown" is looked up as
            // "Hud/Panel/Countdown".
            const int object = placed.Find(placed.objects.front().path + "/" + childPath);
            // Refuses both -1, not found, and 0, the root itself, whose fields belong under
            // "fields".
            if (object <= 0) Fail(where, at, "the template has no object at this path");
            if (!fields.is_object()) Fail(where, at, "expected {\"ClassName\": {fields}}");
            const ObjectPlan& target = placed.objects[static_cast<size_t>(object)];
            // An object that is itself a copy has its components in the template it places. The
            // builder makes the same choice when it applies the override, and the two must agree
            // for the index to fit.
            const auto& kinds = target.placed ? target.placed->RootComponents() : target.components;
            for (const auto& [typeName, values] : fields.items()) {
                size_t index = 0;
                while (index < kinds.size() && kinds[index].type->name != typeName) ++index;
                if (index == kinds.size())
                    Fail(where, at + "." + typeName, "that object has no such component");
                if (!values.is_object()) Fail(where, at + "." + typeName, "expected an object");
                plan.overrides.push_back({index, values, object});
            }
        }
    }

    void Children(const json& j, int parent, const std::string& where) {
        const auto kids = j.find("children");
        if (kids == j.end()) return;
        if (!kids->is_array()) Fail(where, "children", "expected a list");
        for (size_t i = 0; i < kids->size(); ++i)
            Object((*kids)[i], parent, where + "/children[" + std::to_string(i) + "]");
    }

    Blueprint& bp_;
};

}  // namespace

// Returns an index into `objects`, or -1 when the path is unknown.
int Blueprint::Find(const std::string& path) const {
    const auto it = byPath_.find(path);
    return it == byPath_.end() ? -1 : it->second;
}

const std::vector<ComponentPlan>& Blueprint::RootComponents() const {
    // Needs at least one object, which a parsed template has but a scene with an empty list does
    // not. The recursion covers a template whose root is a copy of another template.
    const ObjectPlan& root = objects.front();
    return root.placed ? root.placed->RootComponents() : root.components;
}

void Blueprint::ForEachComponent(const std::function<void(const ComponentPlan&)>& visit) const {
    std::set<const Blueprint*> seen;
    std::function<void(const Blueprint&)> walk = [&](const Blueprint& bp) {
        // A template placed three times is walked once, so its component plans are visited once,
        // not once per copy. Override fields held by the placing nodes are not passed to `visit`.
        if (!seen.insert(&bp).second) return;
        for (const ObjectPlan& o : bp.objects) {
            for (const ComponentPlan& c : o.components) visit(c);
            if (o.placed) walk(*o.placed);
        }
    };
    walk(*this);
}

// Checks the form of the file and its component type names; the fields inside components are not
// tried until CheckBlueprint builds the result.
std::shared_ptr<Blueprint> ParseScene(const json& scene, const std::string& file) {
    auto bp = std::make_shared<Blueprint>();
    bp->file = file;
    if (!scene.is_object()) throw AssetError(file + ": expected {\"objects\": [...]}");
    for (const auto& [key, value] : scene.items())
        if (key != "objects" && key != "comment")
            throw AssetError(file + ": field \"" + key + "\": no such field");
    const auto roots = scene.find("objects");
    if (roots == scene.end() || !roots->is_array())
        throw AssetError(file + ": field \"objects\": expected a list of objects");
    Parser parser(*bp);
    for (size_t i = 0; i < roots->size(); ++i)
        parser.Object((*roots)[i], -1, "objects[" + std::to_string(i) + "]");
    return bp;
}

std::shared_ptr<Blueprint> ParseTemplate(const json& root, const std::string& file) {
    auto bp = std::make_shared<Blueprint>();
    bp->file = file;
    // The whole document is one object, so index 0 is the template's root and its descendants
    // follow. RootComponents and the placing code count on that.
    Parser(*bp).Object(root, -1, "root");
    return bp;
}

std::shared_ptr<const Blueprint> LoadSceneFile(const std::string& path) {
    auto bp = ParseScene(ReadJsonFile(path), path);
    // Builds the scene once in a scratch world, so a bad field or a missing needed component
    // throws here, before the caller gets a blueprint.
    CheckBlueprint(*bp);
    return bp;
}

}  // namespace platform
