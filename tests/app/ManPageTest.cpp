// The man page as built from dist/mumbo.6.in is the player's reference: its synopsis and its list of
// options hold every option --help prints, every option it describes is one the game takes, and it tells
// of every environment variable the game reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/CommandLine.h"

namespace app {
namespace {

using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;
using ::testing::StartsWith;

std::set<std::string> OptionsIn(const std::string& text) {
    static const std::regex option(R"((^|[\s\[|,(])(--?[a-z][a-z-]*))");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        found.insert((*it)[2]);
    return found;
}

// The page's text with the roff escapes for a hyphen and a font taken out, one string a section.
class ManPage : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ifstream in(MUMBO_MAN_PAGE);
        ASSERT_TRUE(in) << "no man page at " << MUMBO_MAN_PAGE;
        std::string line, section;
        while (std::getline(in, line)) {
            line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
            line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
            if (line.starts_with(".SH ")) {
                section = line.substr(4);
                continue;
            }
            // In the list of options, the line after each .TP names the option described.
            if (section == "OPTIONS" && previous_ == ".TP") items_ += line + "\n";
            sections_[section] += line + "\n";
            previous_ = line;
        }
    }

    std::map<std::string, std::string> sections_;
    std::string items_, previous_;
};

TEST_F(ManPage, ListsEveryOptionOfTheHelpInTheSynopsisAndTheOptions) {
    const std::set<std::string> help = OptionsIn(Usage());
    ASSERT_THAT(help, IsSupersetOf({"--headless", "--version"}));  // the help was read at all
    EXPECT_THAT(OptionsIn(sections_["SYNOPSIS"]), IsSupersetOf(help));
    EXPECT_THAT(OptionsIn(items_), IsSupersetOf(help));
}

TEST_F(ManPage, DescribesOnlyOptionsTheGameTakes) {
    const std::set<std::string> described = OptionsIn(items_);
    ASSERT_FALSE(described.empty());
    for (const std::string& option : described) {
        std::string refusal;
        try {
            ParseCommandLine({option});  // one that needs a value says so, not that it is unknown
        } catch (const CommandLineError& e) {
            refusal = e.what();
        }
        EXPECT_THAT(refusal, Not(StartsWith("unknown option"))) << option;
    }
}

// The names of environment variables are written whole as string literals in the game's code (for
// getenv, setenv); each of them is described.
TEST_F(ManPage, DescribesEveryEnvironmentVariableTheGameNames) {
    static const std::regex variable(R"re("((MUMBO|SDL|XDG)_[A-Z0-9_]+|DISPLAY|WAYLAND_DISPLAY)")re");
    std::set<std::string> named;
    const auto source = std::filesystem::path(MUMBO_ASSET_DIR) / ".." / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        const std::string code = text.str();
        for (auto it = std::sregex_iterator(code.begin(), code.end(), variable); it != std::sregex_iterator();
             ++it)
            named.insert((*it)[1]);
    }
    ASSERT_THAT(named, IsSupersetOf({"MUMBO_DATA_DIR", "MUMBO_ASSET_DIR"}));
    for (const std::string& name : named) EXPECT_THAT(sections_["ENVIRONMENT"], HasSubstr(name));
}

}  // namespace
}  // namespace app
