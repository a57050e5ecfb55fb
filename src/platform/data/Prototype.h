#pragma once
// A template built once into a world of its own, where no frame ever runs, so that every copy is made by
// copying the prototype's objects and fields rather than by reading the template's JSON again: the same
// objects in the same order, with the same fields, as reading would make.
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Blueprint;
class Prototype;
class SceneObject;
class Transform;
class World;

/// The blueprint built as a prototype, or nullptr when one of its fields cannot be copied (see
/// FieldCopy.h) and copies must be read from the blueprint. Throws AssetError as building would.
std::shared_ptr<const Prototype> MakePrototype(const Blueprint& blueprint);

/// Makes a copy of the prototype in `world`, as BuildBlueprint makes one of its blueprint: roots under
/// `parent`, every field and reference in place before Awake and OnEnable reach the whole tree.
std::vector<SceneObject*> BuildFromPrototype(World& world, const Prototype& prototype,
                                             Transform* parent = nullptr,
                                             const Vector3* rootWorldPosition = nullptr);

}  // namespace platform
