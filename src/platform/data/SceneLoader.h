#pragma once
// Scenes from files: the build list of scenes, the scene source that prepares a scene over several frames,
// and the hook through which the drawing and audio code warm their caches for what a scene names.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Scenes.h"

namespace platform {

class World;

/// Functions that make ready what a component of a given type will need (its sprites, its sounds) before
/// the scene that holds it is built. Each gets the component as written in the file:
/// {"type": "ClassName", "enabled": true, "fields": {...}}.
class AssetWarmers {
  public:
    using Warmer = std::function<void(const nlohmann::json& component)>;
    /// Adds a warmer for a component type, from a static initialiser (MUMBO_ASSET_WARMER). Returns true.
    static bool Register(const std::string& componentType, Warmer warm);
    /// Whether any warmer is registered for the type.
    static bool Has(const std::string& componentType);
    /// Runs every warmer of the component's type (none: nothing happens).
    static void Warm(const std::string& componentType, const nlohmann::json& component);
};

/// Registers the scenes of `scenesFolder`: those listed in its build.json ({"scenes": [names]}, the
/// position in the list being the build index; without the file: 0_Intro, 1_Lobby, 2_Game), then every
/// other NAME.json there, by name. A listed scene may not exist yet: loading it is what fails.
/// Throws AssetError for a malformed build.json.
void RegisterSceneFiles(World& world, const std::string& scenesFolder);

/// Prepares a scene file in steps: parse, check, warm a few components a step; then builds it.
std::unique_ptr<PreparedScene> PrepareSceneFile(const SceneEntry& entry);

/// Makes `world` load scenes from their files.
void InstallSceneFiles(World& world);

/// Starts reading ahead, on worker threads (ReadAhead), the files that building and playing `first`
/// reads: the scene's own, then every template, data asset, sprite and sound recipe of the asset folder.
void ReadAheadFor(const SceneEntry& first);

}  // namespace platform

#define MUMBO_ASSET_WARMER_CONCAT2(a, b) a##b
#define MUMBO_ASSET_WARMER_CONCAT(a, b) MUMBO_ASSET_WARMER_CONCAT2(a, b)
/// MUMBO_ASSET_WARMER("SpriteRenderer", [](const nlohmann::json& c) { ... });
#define MUMBO_ASSET_WARMER(TypeName, Function)                                              \
    [[maybe_unused]] static const bool MUMBO_ASSET_WARMER_CONCAT(mumbo_warmer_, __LINE__) = \
        ::platform::AssetWarmers::Register(TypeName, Function)
