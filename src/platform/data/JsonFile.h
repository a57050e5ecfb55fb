// Reading a designer JSON file whole: scenes, templates, data assets, sprite and sound recipes, the mixer.
// Every one of them fails the same way, naming the file: "<path>: cannot read: <why>" or
// "<path>: malformed JSON: <where>". Comments in the files are allowed.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace platform {

/// The parsed document; throws AssetError when the file cannot be read or is not JSON.
nlohmann::json ReadJsonFile(const std::string& path);

}  // namespace platform
