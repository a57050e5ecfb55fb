// Feeds arbitrary text to the scene and template loader as a designer's file: a JSON object with
// "objects" is a scene, any other object a template. Whatever the loader accepts is built into a world with
// every facility and played for a few frames. A refusal must be an AssetError that names what is wrong;
// anything else that escapes (or any crash the sanitizers see) is a finding.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/base/AssetError.h"
#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/SceneFile.h"
#include "platform/data/SceneLoader.h"

namespace {

constexpr int kFrames = 4;
constexpr const char* kFile = "fuzz.json";

void Play(const nlohmann::json& file) {
    const auto blueprint =
        file.contains("objects") ? platform::ParseScene(file, kFile) : platform::ParseTemplate(file, kFile);
    platform::CheckBlueprint(*blueprint);
    platform::World world;
    platform::RegisterSceneFiles(world, platform::AssetFolder::File("scenes"));
    platform::InstallSceneFiles(world);
    platform::Systems::InstallAll(world, {.headless = true});
    platform::BuildBlueprint(world, *blueprint);
    for (int i = 0; i < kFrames; ++i) world.RunFrame(1.0 / 60);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json file = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false,
                                                      /*ignore_comments=*/true);
    if (!file.is_object()) return 0;  // not JSON, or not an object: the file reader refuses it by name
    try {
        Play(file);
    } catch (const platform::AssetError& e) {
        if (std::string(e.what()).find(kFile) == std::string::npos &&
            std::string(e.what()).find(": ") == std::string::npos)
            std::abort();  // refused without saying where
    }
    return 0;
}
