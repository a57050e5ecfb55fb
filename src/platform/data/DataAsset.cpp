/*
 * Reads a named data asset's JSON into a record through callbacks, which keeps parsing out of the
 * header's template.
 */
#include "platform/data/DataAsset.h"

#include "platform/data/AssetFolder.h"
#include "platform/data/FieldIO.h"
#include "platform/data/JsonFile.h"

namespace platform {

nlohmann::json detail::ReadAssetJson(const std::string& relativePath) {
    return ReadJsonFile(AssetFolder::File(relativePath));
}

void detail::ReadDataAsset(const std::string& name, const std::function<void(JsonFieldReader&)>& fill,
                           const std::function<void(JsonFieldReader&)>& check) {
    AssetFolder::CheckName("data asset", name);
    std::string file = "data/";  // built by appending: GCC 12 warns falsely on "literal" + string here
    file += name;
    file += ".json";
    const nlohmann::json j = ReadAssetJson(file);
    FieldContext ctx{file, name, nullptr, nullptr, {}};
    JsonFieldReader reader(j, ctx);
    fill(reader);
    // Comes after fill, whose visit to the record's fields shows which keys are known, and before
    // check, which needs the record filled.
    reader.RejectUnknownKeys();
    check(reader);
}

}  // namespace platform
