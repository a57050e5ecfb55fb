/*
 * Locates the asset folder and parses JSON files in it; an unreadable file or bad syntax becomes
 * an AssetError that begins with the relative path.
 */
#include "platform/DataAsset.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

std::string AssetFolder() {
    // A variable set but empty counts as unset, so the compiled-in folder applies.
    if (const char* env = std::getenv("MUMBO_ASSET_DIR"); env && *env) return env;
    return MUMBO_ASSET_DIR;
}

nlohmann::json detail::ReadAssetJson(const std::string& relativePath) {
    const std::string path = AssetFolder() + "/" + relativePath;
    // Opened on every call; nothing is cached here.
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
