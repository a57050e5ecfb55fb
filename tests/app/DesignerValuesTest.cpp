// Every number the shipped templates hold, replaced in turn by what a slip of the designer's hand could
// leave there. Loading must refuse it with a line that names the file, the object, the component and the
// field, or else the value is one the field may hold.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/AssetError.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/Template.h"

namespace {

using nlohmann::json;

/// One number in a template file, and what a message about it must name.
struct Spot {
    std::string file;       // "templates/Hazard.json"
    json::json_pointer at;  // where the number lies in the file
    std::string where;      // "Hazard: CircleCollider2D: field \"radius" (object, component, field)
};

class Spots {
  public:
    explicit Spots(const std::string& file) : file_(file) {}

    void Object(const json& o, const json::json_pointer& at, const std::string& parentPath) {
        const std::string path = (parentPath.empty() ? "" : parentPath + "/") + NameOf(o);
        for (const char* property : {"position", "rotation", "scale"})
            if (o.contains(property)) Numbers(o[property], at / property, path + ": field \"" + property);
        if (o.contains("components"))
            for (size_t i = 0; i < o["components"].size(); ++i) {
                const json& c = o["components"][i];
                if (c.contains("fields"))
                    Fields(c["fields"], at / "components" / i / "fields", path, c["type"]);
            }
        if (o.contains("template") && o.contains("fields"))  // a placed template's overrides, by component
            for (const auto& [type, fields] : o["fields"].items())
                Fields(fields, at / "fields" / type, path, type);
        if (o.contains("children"))
            for (size_t i = 0; i < o["children"].size(); ++i)
                Object(o["children"][i], at / "children" / i, path);
    }
    std::vector<Spot> found;

  private:
    void Fields(const json& fields, const json::json_pointer& at, const std::string& path,
                const std::string& component) {
        for (const auto& [name, value] : fields.items())
            Numbers(value, at / name, path + ": " + component + ": field \"" + name);
    }
    void Numbers(const json& v, const json::json_pointer& at, const std::string& where) {
        if (v.is_number()) found.push_back({file_, at, where});
        if (v.is_array())
            for (size_t i = 0; i < v.size(); ++i) Numbers(v[i], at / i, where);
        if (v.is_object())
            for (const auto& [key, e] : v.items()) Numbers(e, at / key, where);
    }
    static std::string NameOf(const json& o) {
        if (o.contains("name")) return o["name"];
        std::ifstream placed(
            platform::AssetFolder::File("templates/" + o["template"].get<std::string>() + ".json"));
        return json::parse(placed)["name"];
    }
    std::string file_;
};

/// A fill amount beyond 0..1 is held to it as it is read, as it is when code sets it.
bool HeldOnReading(const Spot& spot) {
    return spot.where.ends_with(": Image: field \"fillAmount");
}

std::string LoadError(const json& root, const std::string& file) {
    try {
        platform::Template::FromJson(root, file);
    } catch (const platform::AssetError& e) {
        return e.what();
    }
    return "";
}

class DesignerValues : public ::testing::Test {
  protected:
    void SetUp() override { platform::AssetFolder::Set(MUMBO_ASSET_DIR); }
    void TearDown() override {
        platform::Template::ClearCache();
        platform::AssetFolder::Set("");
    }
};

TEST_F(DesignerValues, EveryMistypedNumberInAShippedTemplateIsRefusedNamingWhereItIs) {
    struct Slip {
        const char* name;
        json value;
        bool mayHold;  // some fields can hold it (a position left of the middle)
    };
    const Slip slips[] = {{"1e30", 1e30, false},
                          {"NaN", std::numeric_limits<double>::quiet_NaN(), false},
                          {"a string", "7", false},
                          {"-1", -1, true}};
    for (const auto& entry : std::filesystem::directory_iterator(platform::AssetFolder::File("templates"))) {
        const std::string file = "templates/" + entry.path().filename().string();
        std::ifstream in(entry.path());
        const json root = json::parse(in, nullptr, true, /*ignore_comments=*/true);
        ASSERT_EQ(LoadError(root, file), "") << "the shipped file itself";
        Spots spots(file);
        spots.Object(root, json::json_pointer(), "");
        for (const Spot& spot : spots.found)
            for (const Slip& slip : slips) {
                json mistyped = root;
                mistyped[spot.at] = slip.value;
                const std::string said = LoadError(mistyped, file);
                if (said.empty() && (slip.mayHold || HeldOnReading(spot))) continue;
                EXPECT_THAT(said, ::testing::HasSubstr(file + ": " + spot.where))
                    << slip.name << " at " << spot.at.to_string();
            }
    }
}

}  // namespace
