// Building blueprints into a world, checking them by building once in a scratch world, and building
// them once as prototypes that copies are made from.
#include <deque>
#include <unordered_map>

#include "platform/core/World.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Prototype.h"
#include "platform/data/SceneFile.h"

namespace platform {
namespace {

class Builder {
  public:
    Builder(World& world, Transform* topParent, bool checking)
        : world_(world), topParent_(topParent), checking_(checking) {}

    /// Creates the objects of `bp` (placement: the node that places it as a copy, or nullptr).
    std::vector<SceneObject*> Build(const Blueprint& bp, Transform* parent, const ObjectPlan* placement) {
        Frame& f = frames_.emplace_back();
        f.bp = &bp;
        f.ctx.file = bp.file;
        f.ctx.deferred = &deferred_;
        f.ctx.findObject = [&f](const std::string& path) { return Find(f, path); };
        f.objects.reserve(bp.objects.size());
        std::vector<SceneObject*> roots;
        for (size_t i = 0; i < bp.objects.size(); ++i) {
            const ObjectPlan& plan = bp.objects[i];
            Transform* under =
                plan.parent < 0 ? parent : &f.objects[static_cast<size_t>(plan.parent)]->transform;
            const ObjectPlan& look = (i == 0 && placement) ? *placement : plan;
            SceneObject& o = plan.placed ? Copy(f, plan, under) : Make(f, plan, look, under);
            f.objects.push_back(&o);
            if (plan.parent < 0) roots.push_back(&o);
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
        for (const Made& m : checkNeeds_) CheckNeeds(m);
        static const nlohmann::json kNoFields = nlohmann::json::object();
        for (const Written& w : toCheck_) {
            FieldContext ctx{w.file, w.objectPath, nullptr, nullptr, w.type->name};
            JsonFieldReader reader(kNoFields, ctx);
            w.type->fields->check(*w.component, reader);
        }
    }

    /// Objects made at the top of the tree so far, for cleaning up after a failure.
    std::vector<SceneObject*> made;
    /// Every object made, in the order made.
    std::vector<SceneObject*> created;

  private:
    struct Written {
        const Component* component;
        const ComponentType* type;
        std::string file, objectPath;
    };
    /// An object made from a plan of the file being checked (copies of templates were checked with them).
    struct Made {
        const SceneObject* object;
        std::string file, objectPath;
    };

    static void CheckNeeds(const Made& m) {
        for (const auto& c : m.object->components()) {
            const Component& component = *c;
            const ComponentType* type = ComponentType::Find(std::type_index(typeid(component)));
            if (!type) continue;
            for (const ComponentType::Need& need : type->needs) {
                if (need.on(*m.object)) continue;
                const ComponentType* needed = ComponentType::Find(need.type);
                const std::string name = needed ? needed->name : need.type.name();
                const bool vowel = std::string_view("AEIOU").find(name.front()) != std::string_view::npos;
                throw AssetError(m.file + ": " + m.objectPath + ": " + type->name + ": needs " +
                                 (vowel ? "an " : "a ") + name + " component on its object");
            }
        }
    }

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

    SceneObject& Make(Frame& f, const ObjectPlan& plan, const ObjectPlan& look, Transform* parent) {
        SceneObject& o = world_.CreateObject(look.name, parent);
        world_.BeginBuilding(o);
        if (parent == topParent_) made.push_back(&o);
        created.push_back(&o);
        o.tag = look.tag;
        o.SetActive(look.active);
        o.transform.localPosition = look.position;
        o.transform.localScale = look.scale;
        o.transform.localRotation = look.rotation;
        f.ctx.objectPath = plan.path;
        for (const ComponentPlan& c : plan.components) {
            std::unique_ptr<Component> made = c.type->make();
            made->SetEnabled(c.enabled);
            Component& added = o.AddComponent(std::move(made));
            Load(f.ctx, added, *c.type, c.fields);
        }
        if (checking_) checkNeeds_.push_back({&o, f.ctx.file, plan.path});
        return o;
    }

    // A node that places a copy of a template: the template's root takes the node's placement.
    SceneObject& Copy(Frame& f, const ObjectPlan& plan, Transform* parent) {
        const size_t inner = frames_.size();  // the frame Build makes for the copy
        SceneObject& root = *Build(*plan.placed, parent, &plan).front();
        f.ctx.objectPath = plan.path;
        for (const FieldOverride& o : plan.overrides) {
            const ObjectPlan& target = plan.placed->objects[static_cast<size_t>(o.object)];
            const auto& kinds = target.placed ? target.placed->RootComponents() : target.components;
            SceneObject& made = *frames_[inner].objects[static_cast<size_t>(o.object)];
            Load(f.ctx, *made.components()[o.componentIndex], *kinds[o.componentIndex].type, o.fields);
        }
        return root;
    }

    void Load(FieldContext& ctx, Component& c, const ComponentType& type, const nlohmann::json& fields) {
        ctx.component = type.name;
        JsonFieldReader reader(fields, ctx);
        type.fields->load(c, reader);
        if (!checking_) return;
        reader.RejectUnknownKeys();
        if (!type.fields->check) return;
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
    std::vector<Made> checkNeeds_;
    std::unordered_map<const Component*, size_t> checkIndex_;
};

}  // namespace

class Prototype {
  public:
    World world{World::Detached{}};
    std::vector<SceneObject*> objects;  // in the order made
    std::vector<int> parents;           // index in `objects`; -1 for a root
    std::unordered_map<const SceneObject*, size_t> index;
    struct Piece {
        const ComponentType* type;
        std::vector<FieldAt> fields;
    };
    std::vector<std::vector<Piece>> pieces;  // each object's components, in order
};

std::shared_ptr<const Prototype> MakePrototype(const Blueprint& blueprint) {
    auto p = std::make_shared<Prototype>();
    Builder builder(p->world, nullptr, false);
    builder.Build(blueprint, nullptr, nullptr);
    builder.FillReferences();
    p->objects = std::move(builder.created);
    for (size_t i = 0; i < p->objects.size(); ++i) p->index.emplace(p->objects[i], i);
    const ObjectMap itself(p->index, p->objects);
    for (const SceneObject* o : p->objects) {
        const Transform* parent = o->transform.parent();
        p->parents.push_back(parent ? static_cast<int>(p->index.at(&parent->gameObject())) : -1);
        auto& pieces = p->pieces.emplace_back();
        for (const auto& c : o->components()) {
            const Component& component = *c;
            const ComponentType* type = ComponentType::Find(std::type_index(typeid(component)));
            if (!type || !type->fields->copyable(*c, itself)) return nullptr;
            pieces.push_back({type, type->fields->fieldsOf(*c)});
        }
    }
    return p;
}

namespace {

// The objects and their components, in the order the builder made them, without their fields yet.
void MakeCopies(World& world, const Prototype& prototype, Transform* parent,
                std::vector<SceneObject*>& copies, std::vector<SceneObject*>& roots) {
    for (size_t i = 0; i < prototype.objects.size(); ++i) {
        const SceneObject& from = *prototype.objects[i];
        const int up = prototype.parents[i];
        SceneObject& o =
            world.CreateObject(from.name, up < 0 ? parent : &copies[static_cast<size_t>(up)]->transform);
        world.BeginBuilding(o);
        if (up < 0) roots.push_back(&o);
        copies.push_back(&o);
        o.tag = from.tag;
        o.SetActive(from.activeSelf());
        o.transform.localPosition = from.transform.localPosition;
        o.transform.localScale = from.transform.localScale;
        o.transform.localRotation = from.transform.localRotation;
        for (size_t k = 0; k < from.components().size(); ++k) {
            std::unique_ptr<Component> made = prototype.pieces[i][k].type->make();
            made->SetEnabled(from.components()[k]->enabled());
            o.AddComponent(std::move(made));
        }
    }
}

}  // namespace

std::vector<SceneObject*> BuildFromPrototype(World& world, const Prototype& prototype, Transform* parent,
                                             const Vector3* rootWorldPosition) {
    std::vector<SceneObject*> copies;
    copies.reserve(prototype.objects.size());
    std::vector<SceneObject*> roots;
    try {
        MakeCopies(world, prototype, parent, copies, roots);
        // Only now the fields: a reference may lead to an object made after its own.
        const ObjectMap objects(prototype.index, copies);
        for (size_t i = 0; i < copies.size(); ++i)
            for (size_t k = 0; k < prototype.pieces[i].size(); ++k) {
                const Prototype::Piece& piece = prototype.pieces[i][k];
                piece.type->fields->copy(piece.fields, *copies[i]->components()[k], objects);
            }
    } catch (...) {
        for (SceneObject* r : roots) world.DestroyImmediate(*r);  // nothing has had a moment yet
        throw;
    }
    if (rootWorldPosition && !roots.empty()) roots.front()->transform.SetPosition(*rootWorldPosition);
    for (SceneObject* r : roots) world.FinishBuilding(*r);
    return roots;
}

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
