// Files read ahead on worker threads while the game starts: a reader gets what its own read would have
// given it, the same document, the same recipe or the same error, and each file only once.
#include "platform/data/ReadAhead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/audio/SoundRecipe.h"
#include "platform/base/AssetError.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/JsonFile.h"
#include "platform/render/SpriteRecipe.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

using tests::TempFolder;

class ReadAheadTest : public ::testing::Test {
  protected:
    void SetUp() override { AssetFolder::Set(folder.Path()); }
    void TearDown() override {
        ReadAhead::Stop();
        AssetFolder::Set("");
    }
    std::string Put(const std::string& relative, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(folder / relative).parent_path());
        TempFolder::Write(folder / relative, content);
        return folder / relative;
    }
    static void ReadAll() {
        ReadAhead::Start({}, {"templates", "sprites", "sounds"}, 3);
        ReadAhead::WaitUntilRead();
    }
    TempFolder folder;
};

// Changed on disk after the workers read it: the first read still gets the document read ahead, which
// shows it came from there; the second read goes to the file.
TEST_F(ReadAheadTest, EachFileIsAnsweredOnceWithWhatWasReadAhead) {
    const std::string file = Put("templates/Box.json", R"({"name": "Before"})");
    ReadAll();
    TempFolder::Write(file, R"({"name": "After"})");
    EXPECT_EQ(ReadJsonFile(file)["name"], "Before");
    EXPECT_EQ(ReadJsonFile(file)["name"], "After");
}

TEST_F(ReadAheadTest, RecipesAreMadeAheadAsTheyAreMadeInPlace) {
    const std::string sprite = Put("sprites/dot.json", R"({"size": [2, 1], "layers": [
        {"type": "circle", "radius": 0.4, "color": "#ff8000"}]})");
    const std::string sound = Put("sounds/tick.json", R"({"voices": [
        {"wave": "sine", "frequency": 880, "duration": 0.05}]})");
    const SpriteRecipe spriteInPlace = SpriteRecipe::Load(sprite);
    const SoundRecipe soundInPlace = SoundRecipe::Load(sound);
    ReadAll();
    TempFolder::Write(sprite, "{}");  // what the loads below get was made before
    TempFolder::Write(sound, "{}");
    const SpriteRecipe spriteAhead = SpriteRecipe::Load(sprite);
    const SoundRecipe soundAhead = SoundRecipe::Load(sound);
    EXPECT_EQ(spriteAhead.fingerprint, spriteInPlace.fingerprint);
    EXPECT_EQ(spriteAhead.name, "dot");
    EXPECT_EQ(spriteAhead.size.x, 2);
    EXPECT_EQ(spriteAhead.layers.size(), 1u);
    EXPECT_EQ(soundAhead.fingerprint, soundInPlace.fingerprint);
    EXPECT_EQ(soundAhead.voices.size(), 1u);
}

std::string ErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const AssetError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST_F(ReadAheadTest, AReaderMeetsTheVeryErrorItsOwnReadWouldMeet) {
    struct Case {
        const char* name;
        const char* file;
        const char* content;
        const char* mended;  // written after the read-ahead: the error still comes from it
        std::function<void(const std::string&)> read;
    };
    const auto json = [](const std::string& f) { ReadJsonFile(f); };
    const Case cases[] = {
        {"malformed JSON", "templates/Bad.json", R"({"name": )", "{}", json},
        {"not JSON at all", "templates/Text.json", "hello", "{}", json},
        {"broken sprite recipe", "sprites/broken.json", R"({"layers": [{"type": "circle"}]})",
         R"({"layers": []})", [](const std::string& f) { SpriteRecipe::Load(f); }},
        {"broken sound recipe", "sounds/broken.json", R"({"voices": [{"wave": "hum"}]})",
         R"({"voices": [{"wave": "sine", "frequency": 440, "duration": 0.1}]})",
         [](const std::string& f) { SoundRecipe::Load(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Put(c.file, c.content);
        const std::string inPlace = ErrorOf([&] { c.read(file); });
        ASSERT_NE(inPlace, "(no error)");
        ReadAll();
        TempFolder::Write(file, c.mended);
        EXPECT_EQ(ErrorOf([&] { c.read(file); }), inPlace);
        EXPECT_EQ(ErrorOf([&] { c.read(file); }), "(no error)");  // read again: mended
        ReadAhead::Stop();
    }
}

// A file named outright that is not there fails as a read of it fails; the folders' files still come.
TEST_F(ReadAheadTest, ANamedFileThatIsMissingFailsAsItsReadFails) {
    const std::string missing = folder / "scenes/Nowhere.json";
    const std::string inPlace = ErrorOf([&] { ReadJsonFile(missing); });
    const std::string file = Put("templates/Box.json", R"({"name": "Box"})");
    ReadAhead::Start({missing}, {"templates"}, 2);
    ReadAhead::WaitUntilRead();
    TempFolder::Write(file, "{}");
    EXPECT_EQ(ErrorOf([&] { ReadJsonFile(missing); }), inPlace);
    EXPECT_EQ(ReadJsonFile(file)["name"], "Box");
}

}  // namespace
}  // namespace platform
