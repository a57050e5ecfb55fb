// Building blueprints into a world, and checking them by building once in a scratch world.
#include <deque>
#include <unordered_map>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/World.h"
#include "platform/data/SceneFile.h"

namespace platform {
namespace {

class Builder {
  public:
    Builder(World& world, Transform* topParent, bool checking)
        : world_(world), topParent_(topParent), checking_(checking) {}

    /// Creates the objects of `bp` (placement: the node that places it as a copy, or nullptr).
    std::vector<SceneObject*> Build(const Blueprint& bp, Transform* parent, const ObjectSpec* placement) {
        Frame& f = frames_.emplace_back();
        f.bp = &bp;
        f.ctx.file = bp.file;
        f.ctx.deferred = &deferred_;
        f.ctx.findObject = [&f](const std::string& path) { return Find(f, path); };
        f.objects.reserve(bp.objects.size());
        std::vector<SceneObject*> roots;
        for (size_t i = 0; i < bp.objects.size(); ++i) {
            const ObjectSpec& spec = bp.objects[i];
            Transform* under =
                spec.parent < 0 ? parent : &f.objects[static_cast<size_t>(spec.parent)]->transform;
            const ObjectSpec& look = (i == 0 && placement) ? *placement : spec;
            SceneObject& o = spec.placed ? Copy(f, spec, under) : Make(f, spec, look, under);
            f.objects.push_back(&o);
            if (spec.parent < 0) roots.push_back(&o);
        }
        return roots;
    }

    /// Fills every reference now that all objects exist.
    void FillReferences() {
        for (auto& fill : deferred_) fill();
        deferred_.clear();
    }

    /// Runs the checks of every component that has them, now that its references are filled. A component
    /// whose fields a placing file overrode is named where the override is written.
    void CheckComponents() {
        static const nlohmann::json kNoFields = nlohmann::json::object();
        for (const Written& w : toCheck_) {
            FieldContext ctx{w.file, w.objectPath, nullptr, nullptr};
            JsonFieldReader reader(kNoFields, ctx);
            w.type->check(*w.component, reader);
        }
    }

    /// Objects made at the top of the tree so far, for cleaning up after a failure.
    std::vector<SceneObject*> made;

  private:
    struct Written {
        const Component* component;
        const ComponentType* type;
        std::string file, objectPath;
    };

    struct Frame {
        const Blueprint* bp = nullptr;
        std::vector<SceneObject*> objects;  // parallel to bp->objects
        FieldContext ctx;
    };

    static SceneObject* Find(const Frame& f, const std::string& path) {
        const int i = f.bp->Find(path);
        if (i >= 0) return f.objects[static_cast<size_t>(i)];
        // A path into a placed copy: walk the live tree from the file's root of that name.
        const auto slash = path.find('/');
        if (slash == std::string::npos) return nullptr;
        const int head = f.bp->Find(path.substr(0, slash));
        if (head < 0) return nullptr;
        Transform* t = f.objects[static_cast<size_t>(head)]->transform.Find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }

    SceneObject& Make(Frame& f, const ObjectSpec& spec, const ObjectSpec& look, Transform* parent) {
        SceneObject& o = world_.CreateObject(look.name, parent);
        world_.BeginBuilding(o);
        if (parent == topParent_) made.push_back(&o);
        o.tag = look.tag;
        o.SetActive(look.active);
        o.transform.localPosition = look.position;
        o.transform.localScale = look.scale;
        o.transform.localRotation = look.rotation;
        f.ctx.objectPath = spec.path;
        for (const ComponentSpec& c : spec.components) {
            std::unique_ptr<Component> made = c.type->make();
            made->SetEnabled(c.enabled);
            Component& added = o.AddComponent(std::move(made));
            Load(f.ctx, added, *c.type, c.fields);
        }
        return o;
    }

    // A node that places a copy of a template: the template's root takes the node's placement.
    SceneObject& Copy(Frame& f, const ObjectSpec& spec, Transform* parent) {
        const size_t inner = frames_.size();  // the frame Build makes for the copy
        SceneObject& root = *Build(*spec.placed, parent, &spec).front();
        f.ctx.objectPath = spec.path;
        for (const FieldOverride& o : spec.overrides) {
            const ObjectSpec& target = spec.placed->objects[static_cast<size_t>(o.object)];
            const auto& kinds = target.placed ? target.placed->RootComponents() : target.components;
            SceneObject& made = *frames_[inner].objects[static_cast<size_t>(o.object)];
            Load(f.ctx, *made.components()[o.componentIndex], *kinds[o.componentIndex].type, o.fields);
        }
        return root;
    }

    void Load(FieldContext& ctx, Component& c, const ComponentType& type, const nlohmann::json& fields) {
        JsonFieldReader reader(fields, ctx);
        type.load(c, reader);
        if (!checking_) return;
        reader.RejectUnknownKeys();
        if (!type.check) return;
        const Written w{&c, &type, ctx.file, ctx.objectPath};
        if (const auto [at, added] = checkIndex_.try_emplace(&c, toCheck_.size()); added)
            toCheck_.push_back(w);
        else
            toCheck_[at->second] = w;
    }

    World& world_;
    Transform* topParent_;
    bool checking_;
    std::deque<Frame> frames_;  // stable addresses: deferred references hold their context
    std::vector<std::function<void()>> deferred_;
    std::vector<Written> toCheck_;  // in the order first loaded
    std::unordered_map<const Component*, size_t> checkIndex_;
};

}  // namespace

std::vector<SceneObject*> BuildBlueprint(World& world, const Blueprint& blueprint, Transform* parent,
                                         const Vector3* rootWorldPosition) {
    Builder builder(world, parent, false);
    std::vector<SceneObject*> roots;
    try {
        roots = builder.Build(blueprint, parent, nullptr);
        builder.FillReferences();
    } catch (...) {
        // Never leave half a tree: nothing has had a moment yet, so it can simply go.
        for (SceneObject* o : builder.made) world.DestroyImmediate(*o);
        throw;
    }
    if (rootWorldPosition && !roots.empty()) roots.front()->transform.SetPosition(*rootWorldPosition);
    for (SceneObject* r : roots) world.FinishBuilding(*r);
    return roots;
}

void CheckBlueprint(const Blueprint& blueprint) {
    World scratch;  // current while it lives; gives the previous world back when it goes
    Builder builder(scratch, nullptr, true);
    builder.Build(blueprint, nullptr, nullptr);
    builder.FillReferences();
    builder.CheckComponents();
}

}  // namespace platform
