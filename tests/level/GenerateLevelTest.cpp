// The generator on the small shaft of ShaftFixture.h: which path it takes, where it puts the ball, the
// rows, chunks and power-ups it places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "level/ShaftFixture.h"
#include "level/SpawnWallBalls.h"
#include "platform/base/Random.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneFile.h"

namespace {

using namespace level_fixture;

/// Keeps the copies made of a template in the order made, whatever happens to them later.
class CountsCopies : public Component {
  public:
    // Static, so the counts outlive a world and run on from test to test; a test sets back what it
    // reads before it generates.
    static inline int made = 0;
    // A reference turns empty when its copy is gone but keeps its place, so an index still tells
    // which copy it was.
    static inline std::vector<Ref<SceneObject>> copies;
    // Runs once for each copy as it is made, which is what makes the order of `copies` the order
    // of placing.
    void Awake() override {
        ++made;
        copies.emplace_back(gameObject());
    }
};
// Registers the type by name, which lets the launcher's JSON below ask for it as "CountsCopies".
MUMBO_COMPONENT(CountsCopies);

// An ordinary launcher with the counter added. Tests use it for both walls, so each row adds two
// to `made`.
Template CountedLauncher() {
    nlohmann::json launcher = Launcher("Counted", {}, 1);
    launcher["components"].push_back({{"type", "CountsCopies"}});
    return Template::FromJson(launcher, "Counted");
}

// Launchers already doomed stay in existence until the frame ends, so an entry counts only if it
// is neither empty nor waiting to be destroyed.
int Live(const GenerateLevelProbe::Walls& walls) {
    int n = 0;
    for (const auto& w : walls) n += w && !w->destroyPending();
    return n;
}

// ---- Which path ---------------------------------------------------------------------------------

TEST(Generate, HandMadeLevelsServePlayCountsUpToFourInLevelModeOnly) {
    struct Case {
        const char* name;
        int playCount;
        progress::GameMode gameType;
        const char* handMade;  // nullptr: generated
    };
    // The cases sit on both sides of the border: 4 is the last hand-made play count, 5 the first
    // generated one. Endless mode generates at any count, even at those that have a hand-made
    // level.
    for (const Case c : {Case{"first", 0, kLevel, "Level0"}, Case{"last hand-made", 4, kLevel, "Level4"},
                         Case{"first generated", 5, kLevel, nullptr}, Case{"endless", 0, kEndless, nullptr},
                         Case{"endless later", 4, kEndless, nullptr}}) {
        SCOPED_TRACE(c.name);
        Shaft s({.playCount = c.playCount, .gameType = c.gameType});
        s.generator->Generate();
        s.EndFrame();
        // All five names are looked up, so a wrong level or a second one beside the right one
        // fails as well.
        for (int k = 0; k < 5; ++k) {
            const std::string name = "Level" + std::to_string(k);
            const auto placed = Named(s.world, name);
            ASSERT_EQ(placed.size(), c.handMade && name == c.handMade ? 1u : 0u) << name;
            if (!placed.empty()) {
                EXPECT_EQ(placed[0]->transform.position(), (Vector3{0, 7, 0})) << "where it stands";
            }
        }
        if (c.handMade) {
            EXPECT_TRUE(s.Walls().empty()) << "its launchers are in no list";
            EXPECT_EQ(Named(s.world, "LeftWall").size(), 0u);
        } else {
            EXPECT_GT(Live(s.Walls()), 0);
        }
    }
}

TEST(Generate, PlacesTheBallTenUnitsAboveTheTopOnBothPaths) {
    struct Case {
        int playCount;
        progress::GameMode gameType;
        Vector3 ball;
    };
    // The end marker stands at (1, -3). The level shaft is 40 units high here, so the ball belongs
    // at -3 + 40 + 10 = 47; the endless one is 600 high, which gives -3 + 600 + 10 = 607. The x
    // comes from the marker.
    for (const Case c :
         {Case{2, kLevel, {1, 47, 0}}, Case{9, kLevel, {1, 47, 0}}, Case{2, kEndless, {1, 607, 0}}}) {
        Shaft s({.playCount = c.playCount, .gameType = c.gameType});
        s.end->transform.SetPosition({1, -3, 0});
        s.generator->Generate();
        EXPECT_EQ(s.ball->transform.position(), c.ball) << c.playCount << " " << static_cast<int>(c.gameType);
        EXPECT_EQ(s.generator->GetStartPos(), c.ball);
        EXPECT_EQ(s.generator->GetEndPos(), (Vector3{1, -3, 0}));
    }
}

TEST(Generate, EndlessMakesTwoHundredRowsOverSixHundredUnitsAndNoChunks) {
    Shaft s({.playCount = 7, .gameType = kEndless, .levels = {{true, true, true, 1}, {true, true, true, 2}}});
    // Both walls get the counting launcher, so 200 rows must make 400 copies.
    s.generator->PrefabLeftWall = s.generator->PrefabRightWall = CountedLauncher();
    CountsCopies::made = 0;
    CountsCopies::copies.clear();
    s.generator->Generate();
    EXPECT_EQ(CountsCopies::made, 400);
    // Row i, left then right, 3 units apart from the markers' height, within the jitter of 4. The passes
    // only doom, remove or slide launchers sideways, so every one still here shows where it was placed.
    for (size_t c = 0; c < CountsCopies::copies.size(); ++c) {
        const Ref<SceneObject>& copy = CountsCopies::copies[c];
        if (!copy) continue;
        const Vector3 at = copy->transform.position();
        // Even copies stand on the left line, odd ones on the right. Halving the index as an
        // integer gives the row: copies 6 and 7 are both row 3, placed at 9, give or take 4.
        EXPECT_EQ(at.x, c % 2 ? 4.0f : -4.0f) << c;
        EXPECT_LE(std::abs(at.y - 3.0f * static_cast<float>(c / 2)), 4.0f) << c;
    }
    EXPECT_TRUE(GenerateLevelProbe::Chunks(*s.generator).empty());
    EXPECT_EQ(Named(s.world, "Chunk").size(), 0u);
    EXPECT_EQ(GenerateLevelProbe::SpeedUps(*s.generator).size(), 2u) << "the last record serves play count 7";
}

// ---- Endless runs go on ---------------------------------------------------------------------------

/// An endless shaft generated with a seed, its ball already at its start, nothing else drawn yet.
struct EndlessShaft {
    explicit EndlessShaft(std::uint64_t seed, progress::GameMode gameType = kEndless, bool gifts = false)
        : s({.gameType = gameType}) {
        // Seeded after the stage has been built and just before generating, so draws made while
        // building have no say in the shaft.
        Random::Seed(seed);
        s.generator->PrefabLeftWall = s.generator->PrefabRightWall = CountedLauncher();
        if (gifts) s.generator->GiftPrefab = Template::FromJson({{"name", "Gift"}, {"tag", "Bonus"}}, "Gift");
        s.generator->StretchScenery = {Template::FromJson({{"name", "Wall"}, {"position", {-5, 2}}}, "Wall")};
        // The marker starts at -4, so a test can see by how much a new stretch moves it.
        s.generator->CameraLowest = &s.Marker("CameraLowest", {0, -4, 0});
        // With the list emptied here, copies 0 to 399 are the first endless stretch and those from
        // 400 on belong to the stretches below.
        CountsCopies::made = 0;
        CountsCopies::copies.clear();
        s.generator->Generate();
        // Ends the generating frame, so launchers the passes doomed are gone before any height is
        // read.
        s.EndFrame();
    }
    /// The ball put at a height, then one frame.
    void BallAt(float y) {
        // The ball is moved before the frame, as it is during the frame that the generator sees
        // how near the bottom it is.
        s.ball->transform.SetPosition({0, y, 0});
        s.EndFrame();
    }
    /// Heights of the launchers made after the first `from` copies that are still there.
    std::vector<float> HeightsFrom(size_t from) const {
        // Copies that were removed are skipped, so the result can be shorter than the number made.
        // Passing 400 leaves out the first stretch.
        std::vector<float> ys;
        for (size_t c = from; c < CountsCopies::copies.size(); ++c)
            if (const auto& copy = CountsCopies::copies[c]) ys.push_back(copy->transform.position().y);
        return ys;
    }
    Shaft s;
};

TEST(Generate, AnEndlessRunBuildsTheNextStretchBelowOnceTheBallNearsTheBottom) {
    EndlessShaft e(11);
    const std::vector<float> first = e.HeightsFrom(0);
    // The first stretch ends at height 0. The two heights, 61 and 59, lie on either side of the 60
    // units at which the next one is due.
    e.BallAt(61);
    EXPECT_EQ(CountsCopies::made, 400) << "60 units above the bottom is not near enough yet";
    e.BallAt(59);
    // 400 copies from the first stretch and 2 * 175 from the second make 750.
    ASSERT_EQ(CountsCopies::made, 750) << "175 rows, 25 fewer than the first: more survive the passes";
    EXPECT_EQ(e.s.ball->transform.position().y, 59) << "the ball stays where it is";
    // Launchers gained since the first count must all come from the new stretch; one lost from the
    // stretch above would upset the sum.
    EXPECT_EQ(e.HeightsFrom(0).size() - first.size(), e.HeightsFrom(400).size())
        << "the stretch above is kept";
    const std::vector<float> below = e.HeightsFrom(400);
    EXPECT_GT(below.size(), 20u);
    for (float y : below) {
        EXPECT_LE(y, -4.0f) << "the top 4 units of the new stretch are cleared, as a shaft's top is";
        EXPECT_GE(y, -600 - 4.38f) << "nothing below the new stretch's end";
    }
    EXPECT_EQ(Named(e.s.world, "Wall").size(), 1u) << "the scenery placed once more";
    // The template's own height of 2 moves down by one stretch, 2 - 600 = -598, and the camera's
    // marker likewise from -4 to -604.
    EXPECT_EQ(Named(e.s.world, "Wall").front()->transform.position(), (Vector3{-5, -598, 0}));
    EXPECT_EQ(e.s.world.FindByPath("CameraLowest")->transform.position().y, -604) << "the camera goes on";

    // The new bottom is at -600, so -541 is again 59 units above it. This stretch has 150 rows,
    // and 750 + 2 * 150 = 1050.
    e.BallAt(-541);
    EXPECT_EQ(CountsCopies::made, 1050) << "and so on, for ever";
    // Each of the four frames adds one stretch. The rows fall by 25 a stretch, 200, 175, 150, 125,
    // until they stay at 100.
    for (int k = 3; k <= 6; ++k) e.BallAt(59 - 600.0f * static_cast<float>(k));
    EXPECT_EQ(CountsCopies::made, 1050 + 2 * (125 + 100 + 100 + 100)) << "never fewer than 100 rows";
}

TEST(Generate, TheNextStretchDependsOnTheSeedAloneNotOnHowTheRunWentSoFar) {
    auto below = [](std::uint64_t seed, int drawsDuringTheRun) {
        EndlessShaft e(seed);
        // Stands for whatever the run itself draws. If the next stretch went on from the same
        // stream, 17 extra draws would shift it.
        for (int i = 0; i < drawsDuringTheRun; ++i) Random::Value();
        e.BallAt(0);
        return e.HeightsFrom(400);
    };
    EXPECT_EQ(below(3, 0), below(3, 17));
    // Without this, a stretch that came out the same for every seed would pass too.
    EXPECT_NE(below(3, 0), below(4, 0));
}

// Endless gifts go on from one stretch to the next at the same spacing, and they come from a stream of
// their own: the launchers of both stretches stand exactly where they would without them.
TEST(Generate, EndlessGiftsGoOnAcrossStretchesAndLeaveTheLaunchersAsTheyWere) {
    // Returns the launchers' heights as a plain list, because the next run empties the shared
    // `copies`. Gifts are collected after the second stretch has been built, so both stretches are
    // covered.
    const auto run = [](bool gifts, std::vector<float>& giftHeights) {
        EndlessShaft e(9, kEndless, gifts);
        e.BallAt(59);
        for (const SceneObject* o : Named(e.s.world, "Gift"))
            giftHeights.push_back(o->transform.position().y);
        return e.HeightsFrom(0);
    };
    std::vector<float> none, gifts;
    // Compared exactly, with no tolerance: a single draw taken from the launchers' stream would
    // move some of them.
    EXPECT_EQ(run(false, none), run(true, gifts));
    EXPECT_TRUE(none.empty());
    std::sort(gifts.rbegin(), gifts.rend());
    // Two stretches are 1200 units, and gifts are at most 65 apart, which leaves room for no fewer
    // than 18.
    ASSERT_GE(gifts.size(), 18u) << "two stretches of 600 units";
    EXPECT_LT(gifts.front(), 600 - 35);
    // The lowest gift has to be near the end of the second stretch, so the gifts can't have
    // stopped at the first one's bottom.
    EXPECT_LT(gifts.back(), -600 + 65);
    for (size_t i = 1; i < gifts.size(); ++i) {
        EXPECT_GE(gifts[i - 1] - gifts[i], 35) << gifts[i];
        EXPECT_LE(gifts[i - 1] - gifts[i], 65) << gifts[i];
    }
}

TEST(Generate, ALevelRunNeverBuildsMoreShaft) {
    EndlessShaft e(5, kLevel);
    // The number of rows in level mode follows a curve, so the count after generating is the base
    // and not a fixed number.
    const int made = CountsCopies::made;
    // Far below the height that makes an endless run build, so only the mode can hold it back.
    e.BallAt(-100);
    EXPECT_EQ(CountsCopies::made, made);
}

TEST(Generate, TheRowCurveIsTruncatedTowardZero) {
    struct Case {
        float curve;
        int copies;
    };
    // Two launchers a row: 6.9 is cut to 6 rows and gives 12 copies, and 0.7 gives none. Rounding
    // would make them 14 and 2.
    for (const Case c : {Case{6.9f, 12}, Case{1, 2}, Case{0.7f, 0}}) {
        // A curve with a single key has the same value everywhere, so the play count does not
        // matter here.
        Shaft s({.rows = Curve({{0, c.curve, 0, 0}})});
        s.generator->PrefabLeftWall = s.generator->PrefabRightWall = CountedLauncher();
        CountsCopies::made = 0;
        s.generator->Generate();
        EXPECT_EQ(CountsCopies::made, c.copies) << c.curve;
    }
}

// ---- Chunks -------------------------------------------------------------------------------------

TEST(GenerateChucks, TheBandsAreThirdsOfTheTopAsAWorldPosition) {
    // End point S (1, 30), shaft 60: T = (1, 90). The bands shrink to single heights, so the draws are known.
    Shaft s({.startPosition = Curve({{0, 60, 0, 0}}),
             .rows = Curve({{0, 0, 0, 0}}),
             .levels = {{true, true, true, 0}}});
    s.end->transform.SetPosition({1, 30, 0});
    s.generator->Generate();
    const auto placed = GenerateLevelProbe::Chunks(*s.generator);
    ASSERT_EQ(placed.size(), 3u);
    // Chunk i stands at S + i * T / 3, with T used as a position: T / 3 is (1/3, 30), which gives
    // heights 30, 60 and 90 and also moves x by a third each time. Thirds of the shaft's own 60
    // units would give 30, 50 and 70 instead.
    const std::vector<Vector3> expected = {{1, 30, 0}, {1 + 1 / 3.0f, 60, 0}, {1 + 2 / 3.0f, 90, 0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(placed[i]->transform.position().x, expected[i].x, 1e-5) << i;
        EXPECT_NEAR(placed[i]->transform.position().y, expected[i].y, 1e-4) << i;
    }
}

TEST(GenerateChucks, OnlyTheFlaggedChunksArePlacedAndOnlyInLevelMode) {
    struct Case {
        progress::GameMode gameType;
        level::Level record;
        size_t chunks;
    };
    // The three flags of a record each stand for one chunk. The last number is the amount of
    // power-ups, kept at zero here.
    for (const Case c : {Case{kLevel, {false, true, false, 0}, 1}, Case{kLevel, {true, false, true, 0}, 2},
                         Case{kEndless, {true, true, true, 0}, 0}}) {
        Shaft s({.gameType = c.gameType, .levels = {c.record}});
        s.generator->Generate();
        EXPECT_EQ(GenerateLevelProbe::Chunks(*s.generator).size(), c.chunks);
    }
}

TEST(GenerateChucks, ClearsItsBandStrictlyBetweenItsMarkersThenEntersItsOwnLaunchers) {
    Shaft s;
    struct Case {
        float y;
        bool cleared;
    };
    // Launchers exactly on a marker, at 23 and 17, stay, while those a tenth inside it go. The one
    // at 30 is well outside the band.
    const std::vector<Case> cases = {{23, false},   {22.9f, true}, {20, true},
                                     {17.1f, true}, {17, false},   {30, false}};
    std::vector<SceneObject*> walls;
    for (const Case& c : cases) walls.push_back(&s.Wall(c.y));
    const Template chunk = Shaft::ChunkTemplate();
    // Both corners of the area are the same point, so the random position can only be (0, 20).
    GenerateLevelProbe::GenerateChucks(*s.generator, chunk, {0, 20, 0},
                                       {0, 20, 0});  // root at 20: High 23, Low 17

    // The cleared launchers are only doomed at this point; no frame has ended, so the pointers can
    // still be read.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(walls[i]->destroyPending(), cases[i].cleared) << cases[i].y;
    // Three of the six launchers are left, and the chunk adds its own two behind them.
    ASSERT_EQ(s.Walls().size(), 3u + 2u) << "the band's launchers leave the list at once";
    EXPECT_EQ(s.Walls()[3]->name, "L");
    EXPECT_EQ(s.Walls()[4]->name, "R");
    // The chunk's root at (0, 20) plus the launcher's place inside it, (-3, 1).
    EXPECT_EQ(s.Walls()[3]->transform.position(), (Vector3{-3, 21, 0}));

    // A second chunk on the first clears the first one's launchers, which stand in its band.
    SceneObject& firstL = *s.Walls()[3];
    GenerateLevelProbe::GenerateChucks(*s.generator, chunk, {0, 20, 0}, {0, 20, 0});
    EXPECT_TRUE(firstL.destroyPending());
    ASSERT_EQ(s.Walls().size(), 3u + 2u);
    EXPECT_EQ(s.Walls()[3]->transform.parent(), &GenerateLevelProbe::Chunks(*s.generator)[1]->transform);
}

// ---- Power-ups ----------------------------------------------------------------------------------

TEST(GeneratePowerUps, StandOnThePowerUpLineAtTheHeightOfARandomLauncher) {
    // With no rows and no chunks, the launcher added by hand is the only anchor. Every draw has to
    // pick it, so all three power-ups share its height: an anchor may serve more than once.
    Shaft s({.rows = Curve({{0, 0, 0, 0}}), .levels = {{false, false, false, 3}}});
    s.Wall(12.5f, 4);
    s.generator->Generate();
    const auto& placed = GenerateLevelProbe::SpeedUps(*s.generator);
    ASSERT_EQ(placed.size(), 3u);
    for (const auto& p : placed) EXPECT_EQ(p->transform().position(), (Vector3{-6, 12.5f, 0}));
}

TEST(GeneratePowerUps, AnAmountOfZeroDrawsNoAnchor) {
    Shaft s;
    s.Wall(10);
    DestroyImmediate(s.Wall(20));
    // Drawing once after the call and once straight after the same seed gives equal numbers only
    // if the call itself drew none.
    Random::Seed(7);
    GenerateLevelProbe::GeneratePowerUps(*s.generator, {-6, 0, 0}, 0);
    const float next = Random::Value();
    Random::Seed(7);
    EXPECT_EQ(next, Random::Value()) << "no number was drawn";
    // The destroyed launcher leaves an empty entry behind, and an amount of zero does not even
    // tidy the list.
    EXPECT_EQ(s.Walls().size(), 2u) << "nor were gone entries dropped";
    EXPECT_TRUE(GenerateLevelProbe::SpeedUps(*s.generator).empty());
}

TEST(GeneratePowerUps, DrawTheirAnchorsFromTheLaunchersStillThere) {
    struct Case {
        const char* name;
        bool gone, present;
        size_t placed;
    };
    for (const Case c :
         {Case{"no launcher at all", false, false, 0}, Case{"only a gone entry", true, false, 0},
          Case{"a gone entry before the one left", true, true, 3}}) {
        SCOPED_TRACE(c.name);
        Shaft s;
        // The gone launcher is added first, so its empty entry stands before the live one and a
        // draw by plain index could hit it.
        if (c.gone) DestroyImmediate(s.Wall(30));
        if (c.present) s.Wall(12.5f);
        GenerateLevelProbe::GeneratePowerUps(*s.generator, {-6, 0, 1}, 3);
        const auto& placed = GenerateLevelProbe::SpeedUps(*s.generator);
        ASSERT_EQ(placed.size(), c.placed);
        // The height comes from the launcher, x and z from the line that was passed in.
        for (const auto& p : placed) EXPECT_EQ(p->transform().position(), (Vector3{-6, 12.5f, 1}));
        EXPECT_EQ(s.Walls().size(), c.present ? 1u : 0u) << "gone entries dropped";
    }
}

TEST(GeneratePowerUps, AShaftWithNoRowsGetsNoPowerUpsInsteadOfFailing) {
    // The record asks for three power-ups, but without rows or chunks there is no launcher to take
    // a height from.
    Shaft s({.rows = Curve({{0, 0, 0, 0}}), .levels = {{false, false, false, 3}}});
    s.generator->Generate();
    s.EndFrame();
    EXPECT_TRUE(GenerateLevelProbe::SpeedUps(*s.generator).empty());
    EXPECT_EQ(Named(s.world, "PowerUp").size(), 0u);
}

// ---- The designer's shaft, over many seeds ------------------------------------------------------

namespace real_shaft {

/// The shaft template of the game with a play count and a mode, in a scene of its own.
class RealShaft {
  public:
    RealShaft(int playCount, progress::GameMode gameType) {
        Prefs::Close();
        // Play count and mode are set before the scene is built, so components already find them
        // when they wake.
        Prefs::SetInt(progress::Storage::Level, playCount);
        progress::Settings::SetGameType(gameType);
        // The generator's two fields refer to objects by name, so the names here have to match
        // those of the objects listed before it.
        const nlohmann::json scene = {
            {"objects",
             {{{"name", "Records"}, {"components", {{{"type", "Storage"}}}}},
              {{"name", "Ball"}},
              {{"template", "Shaft"},
               {"fields", {{"GenerateLevel", {{"Storage", "Records"}, {"MainBall", "Ball"}}}}}}}}};
        BuildBlueprint(world, *ParseScene(scene, "property-scene"));
        // The world owns the generator; the pointer is good until the world is cleared.
        generator = world.FindObjectOfType<level::GenerateLevel>();
    }
    ~RealShaft() {
        world.Clear();
        Prefs::Close();
    }
    World world;
    level::GenerateLevel* generator = nullptr;
};

/// The bonuses the ball can meet: the objects tagged "Bonus".
std::vector<const SceneObject*> Bonuses(const World& world) {
    std::vector<const SceneObject*> found;
    for (const SceneObject* o : world.AllObjectsInHierarchyOrder())
        if (o->CompareTag("Bonus")) found.push_back(o);
    return found;
}

struct Mode {
    progress::GameMode gameType;
    std::vector<int> playCounts;
    // The least height between two neighbouring launchers, whichever walls they stand on.
    float threshold;
};

}  // namespace real_shaft

TEST(GeneratedShaft, IsPlayableForEverySeedPlayCountAndMode) {
    using namespace real_shaft;
    std::vector<int> levelCounts;
    // Starts at 5, since lower play counts get hand-made levels. Each count up to 24 is tried,
    // then a few far apart for the late game.
    for (int pc = 5; pc <= 24; ++pc) levelCounts.push_back(pc);
    for (int pc : {35, 50, 75, 100, 160}) levelCounts.push_back(pc);
    for (const Mode& mode : {Mode{kLevel, levelCounts, 1.26f}, Mode{kEndless, {0, 3, 9, 40}, 2.38f}}) {
        for (int pc : mode.playCounts) {
            for (std::uint64_t seed = 0; seed < 3; ++seed) {
                SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode.gameType)) + ", play count " +
                             std::to_string(pc) + ", seed " + std::to_string(seed));
                // Seeded before the scene is built, so the whole run repeats and a failure can be
                // had again from the traced seed.
                Random::Seed(seed);
                RealShaft s(pc, mode.gameType);
                s.generator->Generate();
                // Doomed launchers go with the end of this frame. Their entries are then empty and
                // are skipped below.
                s.world.RunFrame(kFrame);  // the generating frame ends

                const float left = s.generator->StartLeftWall->transform.position().x;
                const float right = s.generator->StartRightWall->transform.position().x;
                const float bottom = s.generator->GetEndPos().y;
                // The ball starts 10 units above the shaft, so this takes it back to the shaft's
                // top.
                const float top = s.generator->GetStartPos().y - 10;
                std::vector<float> heights;
                for (const auto& w : GenerateLevelProbe::AllRandomWalls(*s.generator)) {
                    if (!w) continue;
                    const Vector3 at = w->transform.position();
                    // Exact on purpose: a launcher's x has to be the marker's own value, and the
                    // direction check below depends on it to tell left from right.
                    EXPECT_TRUE(at.x == left || at.x == right) << "off the wall lines at x " << at.x;
                    EXPECT_EQ(w->GetComponent<level::SpawnWallBalls>()->Direction > 0, at.x == left)
                        << "fires into the shaft, at " << at.y;
                    EXPECT_GE(at.y, -4.38f);
                    EXPECT_LE(at.y, top - 4);
                    // Measured from the height MoveDown below the power-up, not from the power-up
                    // itself. With one at 50 and a MoveDown of 10, no launcher may stand between
                    // 37 and 43.
                    for (const auto& p : GenerateLevelProbe::SpeedUps(*s.generator))
                        EXPECT_GE(std::abs(at.y - (p->transform().position().y - p->MoveDown)), 3) << at.y;
                    heights.push_back(at.y);
                }
                // Both walls go into one sorted list, so two launchers facing each other at nearly
                // the same height fail as well.
                std::sort(heights.begin(), heights.end());
                for (size_t i = 1; i < heights.size(); ++i)
                    EXPECT_GE(heights[i] - heights[i - 1], mode.threshold)
                        << heights[i - 1] << " and " << heights[i];
                // The checks before this one pass on an empty list, so the list itself is checked.
                EXPECT_FALSE(heights.empty()) << "a shaft with something in it";
                EXPECT_LT(bottom, top);

                // Levels: one bonus a chunk. Endless: a gift every 40 to 60 units down from the top, each
                // moved up to 5 to stand clear of the launchers' rows. All on the ball's fall line, never
                // where launchers may not be.
                const auto bonuses = Bonuses(s.world);
                std::vector<float> gifts;
                for (const SceneObject* b : bonuses) {
                    const Vector3 at = b->transform.position();
                    EXPECT_NEAR(at.x, s.generator->GetStartPos().x, 0.5f);
                    EXPECT_GE(at.y, -4.38f);
                    EXPECT_LE(at.y, top - 4);
                    gifts.push_back(at.y);
                }
                // Levels are finished here; what follows holds for the gifts of endless shafts
                // only.
                if (mode.gameType == kLevel) {
                    EXPECT_EQ(bonuses.size(), GenerateLevelProbe::Chunks(*s.generator).size());
                    continue;
                }
                // Sorted from the top down, the way the ball meets them.
                std::sort(gifts.rbegin(), gifts.rend());
                // A stretch of 600 units with gaps of at most 65 has room for no fewer than 9.
                ASSERT_GE(gifts.size(), 9u);
                for (size_t i = 0; i < gifts.size(); ++i) {
                    // The first gap counts from the shaft's top, each later one from the gift
                    // above.
                    const float gap = (i == 0 ? top : gifts[i - 1]) - gifts[i];
                    EXPECT_TRUE(gap >= 35 && gap <= 65) << "gift at " << gifts[i] << ", " << gap << " below";
                    for (const float row : heights)
                        EXPECT_GE(std::abs(gifts[i] - row), 1)
                            << "gift at " << gifts[i] << " by a row at " << row;
                }
                // Together with the gaps above, this rules out a row of gifts that ends early.
                EXPECT_LT(gifts.back(), bottom + 65) << "down to the stretch's end";
            }
        }
    }
}

TEST(HandMadeLevels, StandWithinTheHeightTheCurveGivesAndFireIntoTheShaft) {
    using namespace real_shaft;
    for (int pc = 0; pc <= 4; ++pc) {
        SCOPED_TRACE("play count " + std::to_string(pc));
        RealShaft s(pc, kLevel);
        s.generator->Generate();
        const float top = s.generator->GetStartPos().y - 10;
        // Found through the world, because the launchers of a hand-made level are in none of the
        // generator's lists.
        const auto launchers = s.world.FindObjectsOfType<level::SpawnWallBalls>();
        EXPECT_GE(launchers.size(), 3u);
        const auto bonuses = Bonuses(s.world);
        // Play counts start at 0, so 0 and 1 are the two levels that must have none, and 2 to 4
        // must each have some.
        EXPECT_EQ(bonuses.empty(), pc < 2) << "bonuses from the third level on";
        for (const SceneObject* b : bonuses) {
            const Vector3 at = b->transform.position();
            EXPECT_NEAR(at.x, s.generator->GetStartPos().x, 0.5f) << "on the ball's fall line";
            EXPECT_GT(at.y, -4.38f);
            EXPECT_LE(at.y, top - 4);
        }
        for (const level::SpawnWallBalls* l : launchers) {
            const Vector3 at = l->transform().position();
            EXPECT_GT(at.y, -4.38f) << "above the finish";
            EXPECT_LE(at.y, top - 4) << "the top 4 units kept clear, as in a generated shaft";
            EXPECT_EQ(std::abs(at.x), 4) << "on a wall line";
            // A positive direction goes with the left wall, at x -4, as it does in generated
            // shafts.
            EXPECT_EQ(l->Direction > 0, at.x < 0) << "fires into the shaft, at " << at.y;
        }
    }
}

}  // namespace
