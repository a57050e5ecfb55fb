#include "platform/data/DataAsset.h"

#include "platform/data/AssetFolder.h"

#include <fstream>
#include <sstream>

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

}  // namespace platform
