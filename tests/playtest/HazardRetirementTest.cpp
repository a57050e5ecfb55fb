// Hazards that can no longer meet the ball nor be seen leave the scene; nothing else may change for it.
// The real game scene is played twice from one seed with the same taps, once with hazards leaving and
// once with every hazard kept: the two end states are the same to the last digit, but for the hazards
// that left (every one of them out of view) and the launchers' handles on those.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/data/StateDump.h"
#include "playtest/Playthrough.h"
#include "run/DeadTrigger.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace {

using nlohmann::json;

struct RetirementCase {
    const char* name;
    int playCount;
    bool endless;
    std::uint64_t seed;
    int tapEvery;  // frames between taps after the arming one at frame 60; 0: none
    int frames;
    bool leavesAbove;  // some hazards leave above the view, not only past its sides
};

bool IsHazard(const json& object) {
    for (const json& c : object["components"])
        if (c["type"] == "DeadTrigger") return true;
    return false;
}

/// A run's end state: its hazards, and the rest with the launchers' handles on their hazards left out.
struct EndState {
    std::vector<json> hazards;
    json rest;
    json camera;  // position
};

EndState Play(const RetirementCase& c, bool retiring) {
    struct Switch {
        explicit Switch(bool on) { run::DeadTrigger::retiring = on; }
        ~Switch() { run::DeadTrigger::retiring = true; }
    } retire(retiring);
    platform::tests::TempFolder folder;
    playtest::Session session({c.playCount, c.endless, c.seed, 0}, folder.Path());
    for (int f = 1; f <= c.frames; ++f)
        session.Frame(f == 60 || (c.tapEvery > 0 && f > 60 && (f - 60) % c.tapEvery == 0));
    json dump = platform::DumpState(session.world());
    EndState s;
    json objects = json::array();
    for (json& o : dump["objects"]) {
        if (o["name"] == "Main Camera") s.camera = o["position"];
        if (IsHazard(o)) {
            s.hazards.push_back(o);
            continue;
        }
        for (json& component : o["components"])
            if (component["type"] == "SpawnWallBalls") component["fields"].erase("_rig");
        objects.push_back(o);
    }
    dump["objects"] = objects;
    s.rest = dump;
    return s;
}

class HazardRetirement : public ::testing::TestWithParam<RetirementCase> {};

TEST_P(HazardRetirement, ChangesNothingButTheHazardsThatCanNoLongerMatter) {
    const RetirementCase& c = GetParam();
    const EndState kept = Play(c, false);
    const EndState retired = Play(c, true);
    EXPECT_EQ(retired.rest, kept.rest) << "the ball, the points, the records and the rest of the scene";

    // The hazards still there are those of the run that kept them all, in order and to the last digit;
    // every one missing is out of the view (a shake's width to spare), going its way.
    constexpr float kHalfWidth = 9 * 540.0f / 960 + 1, kHalfHeight = 9 + 1;
    const float cx = kept.camera[0], cy = kept.camera[1];
    size_t next = 0, gone = 0, goneAbove = 0;
    for (const json& h : kept.hazards) {
        if (next < retired.hazards.size() && retired.hazards[next] == h) {
            ++next;
            continue;
        }
        ++gone;
        const float x = h["position"][0], y = h["position"][1];
        goneAbove += y > cy + kHalfHeight;
        EXPECT_TRUE(std::abs(x - cx) > kHalfWidth || y > cy + kHalfHeight)
            << "a hazard in view left: " << h["path"] << " at " << h["position"];
    }
    EXPECT_EQ(next, retired.hazards.size()) << "a hazard that stayed differs from the run keeping them all";
    EXPECT_GT(gone, 0u) << "nothing left: the case shows nothing";
    EXPECT_GT(next, 0u) << "nothing stayed: the case shows nothing";
    EXPECT_EQ(goneAbove > 0, c.leavesAbove) << goneAbove << " of " << gone << " left above the view";
}

INSTANTIATE_TEST_SUITE_P(
    RealGameScene, HazardRetirement,
    ::testing::Values(
        // Hovering at the top of the shaft: the hazards cross below the ball and leave past the sides.
        RetirementCase{"EndlessHovering", 0, true, 1, 30, 3600, false},
        RetirementCase{"EndlessSinking", 0, true, 7, 48, 3000, true},
        // Armed and never tapped again: the ball falls through the shaft, leaving the rows above it, for
        // as long as it lives (from 6.2 s a chunk's volley, timed for such a fall, meets it).
        RetirementCase{"LevelFalling", 8, false, 4008, 0, 340, true}),
    CaseName());

}  // namespace
