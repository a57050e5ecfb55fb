/*
 * Hands back a parsed JSON document, preferring one a read-ahead worker has already made;
 * otherwise it reads and parses the file on the calling thread and turns either failure into an
 * AssetError that begins with the path.
 */
#include "platform/data/JsonFile.h"

#include "platform/base/AssetError.h"
#include "platform/data/ReadAhead.h"
#include "platform/persist/Files.h"

namespace platform {

nlohmann::json ReadJsonFile(const std::string& path) {
    // On a worker thread this yields nothing, so the worker reads the file itself.
    if (std::optional<nlohmann::json> ready = ReadAhead::Take<nlohmann::json>(path)) return std::move(*ready);
    const ReadResult read = Files::ReadAll(path);
    if (!read) throw AssetError(path + ": cannot read: " + read.error);
    try {
        return nlohmann::json::parse(read.bytes.begin(), read.bytes.end(), nullptr, true,
                                     /*ignore_comments=*/true);
    } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number beyond a double (1e400)
        throw AssetError(path + ": malformed JSON: " + e.what());
    }
}

}  // namespace platform
