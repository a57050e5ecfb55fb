#include "platform/data/DataAsset.h"

#include <fstream>
#include <sstream>

#include "platform/data/AssetFolder.h"
#include "platform/data/FieldIO.h"

namespace platform {

nlohmann::json detail::ReadAssetJson(const std::string& relativePath) {
    const std::string path = AssetFolder::File(relativePath);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError(relativePath + ": cannot be read (" + path + ")");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw AssetError(relativePath + ": not valid JSON: " + e.what());
    }
}

void detail::ReadDataAsset(const std::string& name, const std::function<void(JsonFieldReader&)>& fill) {
    const std::string file = "data/" + name + ".json";
    const nlohmann::json j = ReadAssetJson(file);
    FieldContext ctx{file, name, nullptr, nullptr};
    JsonFieldReader reader(j, ctx);
    fill(reader);
    reader.RejectUnknownKeys();
}

}  // namespace platform
