// The speed work must not change what happens: the matched endless workload, run from its seed, dumps
// the same state to the last digit as the golden dump taken before any of it. The workload is built in
// code from the engine alone, so designer values changing elsewhere never move the golden dump.
#include "MatchedWorkload.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/data/StateDump.h"

namespace {

const std::filesystem::path kGolden =
    std::filesystem::path(MUMBO_ASSET_DIR) / ".." / "tests" / "bench" / "matched_workload.golden.json";

// FNV-1a over the dump's text: floats are written in their shortest exact form, so one changed last
// digit anywhere changes it.
std::string Digest(const nlohmann::json& dump) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : dump.dump()) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

nlohmann::json Run(int hazards, bool hopping, int frames) {
    bench::MatchedWorkload run(hazards, hopping);
    while (run.frame < frames) run.RunFrame();
    nlohmann::json dump = platform::DumpState(run.world);
    // The game's class-wide slots are listed whatever the world holds: a new one is no change of the run.
    dump.erase("classWide");
    nlohmann::json ball;
    for (const nlohmann::json& o : dump["objects"])
        if (o["name"] == "Ball") ball = {o["position"], o["localScale"]};
    return {
        {"ball", ball}, {"hits", run.hits}, {"objects", dump["objects"].size()}, {"digest", Digest(dump)}};
}

nlohmann::json RunBoth() {
    // Hopping keeps the ball high above the pulsing hazards, as the peers run it; falling takes it through
    // a crowded shaft while both volleys cross its path, so trigger entries are held to the frame.
    return {{"hopping", Run(bench::MatchedWorkload::kDefaultHazards, true, 600)},
            {"falling", Run(880, false, 900)}};
}

TEST(MatchedWorkload, SameToTheLastDigitAsTheGoldenDump) {
    const nlohmann::json now = RunBoth();
    EXPECT_FALSE(now["falling"]["hits"].empty()) << "the falling ball must meet hazards to test triggers";
    std::ifstream in(kGolden);
    const nlohmann::json golden = nlohmann::json::parse(in, nullptr, false);
    if (now == golden) return;
    const std::filesystem::path actual = std::filesystem::temp_directory_path() / "matched_workload.now.json";
    std::ofstream(actual) << now.dump(1) << "\n";
    ADD_FAILURE() << "the run differs from " << kGolden << " (or it is missing); this run's dump is "
                  << actual;
}

}  // namespace
