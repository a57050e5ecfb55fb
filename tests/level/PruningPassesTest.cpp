// The passes that thin a generated shaft, on bare launchers at chosen heights. What each pass leaves
// depends on which kind of destruction the passes before it used, so most cases look at the launchers
// both before and after the generating frame ends.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "level/ShaftFixture.h"

namespace {

using namespace level_fixture;

/// Writes down, as it goes, the launcher it sits on.
class LogsItsEnd : public Component {
  public:
    std::vector<size_t>* log = nullptr;
    size_t index = 0;
    void OnDestroy() override { log->push_back(index); }
};

/// Present: not destroyed at once. Doomed: destroyed at the end of this frame, still present now.
bool Doomed(const SceneObject* o) {
    return o->destroyPending();
}

struct HeightsCase {
    const char* name;
    std::vector<float> heights;
    std::vector<bool> doomed;
};

TEST(RemoveDublicates, BothLaunchersOfAPairCloserThanOneUnitGoAtTheEndOfTheFrame) {
    for (const HeightsCase& c :
         {HeightsCase{"0.9 apart", {10.0f, 10.9f}, {true, true}},
          HeightsCase{"1.0 apart", {10.0f, 11.0f}, {false, false}},
          HeightsCase{"a chain", {10.0f, 10.6f, 11.2f, 13.0f}, {true, true, true, false}},
          HeightsCase{"either wall", {10.0f, -1, 10.5f}, {true, false, true}}}) {
        SCOPED_TRACE(c.name);
        Shaft s;
        std::vector<SceneObject*> walls;
        for (size_t i = 0; i < c.heights.size(); ++i)
            walls.push_back(&s.Wall(c.heights[i], i % 2 ? 4.0f : -4.0f));
        GenerateLevelProbe::RemoveDublicates(*s.generator);
        ASSERT_EQ(s.Walls().size(), walls.size()) << "no entry leaves the list";
        for (size_t i = 0; i < walls.size(); ++i) EXPECT_EQ(Doomed(walls[i]), c.doomed[i]) << c.heights[i];
    }
}

TEST(RemoveDublicates, DropsGoneEntriesFirst) {
    Shaft s;
    SceneObject& gone = s.Wall(10.5f);
    s.Wall(10);
    DestroyImmediate(gone);
    GenerateLevelProbe::RemoveDublicates(*s.generator);
    ASSERT_EQ(s.Walls().size(), 1u);
    EXPECT_FALSE(Doomed(s.Walls()[0].Get())) << "a gone launcher is nobody's neighbour";
}

TEST(DeleteTooCloseObstacles, KeepsTheEarlierLauncherAndRemovesItsNeighboursAtOnce) {
    // Level mode: ball size 0.4 + 0.5, threshold 1.26. B is 1.0 above A, C 1.1 above B and 2.1 above A.
    Shaft s;
    SceneObject& a = s.Wall(10.0f);
    SceneObject& b = s.Wall(11.0f, 4);
    SceneObject& c = s.Wall(12.1f);
    GenerateLevelProbe::RemoveDublicates(*s.generator);
    ASSERT_FALSE(Doomed(&a) || Doomed(&b) || Doomed(&c));

    const Ref<SceneObject> A = a, B = b, C = c;
    GenerateLevelProbe::DeleteTooCloseObstacles(*s.generator, 0.4f + 0.5f);
    EXPECT_TRUE(A);
    EXPECT_TRUE(B.IsGone()) << "A took its turn first and removed B at once";
    EXPECT_TRUE(C) << "B, gone before its turn, removed nothing";
    EXPECT_EQ(s.Walls().size(), 3u) << "the gone entry stays until a pass drops it";
}

TEST(DeleteTooCloseObstacles, ALauncherDoomedAtTheEndOfTheFrameStillRemovesItsNeighboursAtOnce) {
    // X and Y are a duplicate pair; Z is clear of both for the duplicate pass, yet 1.2 from X.
    Shaft s;
    SceneObject& x = s.Wall(10.0f);
    s.Wall(9.1f);
    const Ref<SceneObject> Z = s.Wall(11.2f, 4);
    GenerateLevelProbe::RemoveDublicates(*s.generator);
    ASSERT_TRUE(Doomed(&x));
    ASSERT_FALSE(Doomed(Z.Get()));

    GenerateLevelProbe::DeleteTooCloseObstacles(*s.generator, 0.9f);
    EXPECT_TRUE(Z.IsGone());
    s.EndFrame();
    for (const auto& w : s.Walls()) EXPECT_TRUE(w.IsGone());
}

TEST(DeleteTooCloseObstacles, TheEndlessThresholdIsWider) {
    // Endless: ball size 1.2 + 0.5, threshold 2.38.
    Shaft s;
    s.Wall(10);
    const Ref<SceneObject> near = s.Wall(12.3f), far = s.Wall(14.8f);
    GenerateLevelProbe::DeleteTooCloseObstacles(*s.generator, 1.2f + 0.5f);
    EXPECT_TRUE(near.IsGone());
    EXPECT_TRUE(far) << "2.5 from the first, and its only close neighbour went before its turn";
}

TEST(DeleteTooCloseObstacles, TakesTurnsInListOrderNotInHeightOrder) {
    // Threshold 1.26. The middle launcher comes first in the list and clears both others; had the lowest
    // taken the first turn, the highest would have stayed.
    Shaft s;
    const Ref<SceneObject> middle = s.Wall(11.0f), high = s.Wall(12.1f, 4), low = s.Wall(10.0f);
    GenerateLevelProbe::DeleteTooCloseObstacles(*s.generator, 0.4f + 0.5f);
    EXPECT_TRUE(middle);
    EXPECT_TRUE(high.IsGone());
    EXPECT_TRUE(low.IsGone());
}

TEST(PruningPasses, FindTheVeryNeighboursThatALookAtEveryLauncherFinds) {
    // A crowded shaft on a 0.1 grid, in random list order: equal heights, gaps of exactly the distance
    // and long runs of close launchers. What each launcher's fate must be follows from the heights alone.
    std::mt19937 random(7);
    std::vector<float> heights;
    for (int i = 0; i < 300; ++i) heights.push_back(static_cast<float>(random() % 6000) / 10.0f);
    std::vector<size_t> ends;  // outlives the shaft, whose last launchers go with it
    Shaft s;
    std::vector<Ref<SceneObject>> walls;
    for (size_t i = 0; i < heights.size(); ++i) {
        walls.emplace_back(s.Wall(heights[i], i % 2 ? 4.0f : -4.0f));
        auto& log = walls.back()->AddComponent<LogsItsEnd>();
        log.log = &ends;
        log.index = i;
    }
    auto near = [&](size_t a, size_t b, float distance) {
        return a != b && std::abs(heights[b] - heights[a]) < distance;
    };

    GenerateLevelProbe::RemoveDublicates(*s.generator);
    for (size_t a = 0; a < walls.size(); ++a) {
        bool crowded = false;
        for (size_t b = 0; b < walls.size(); ++b) crowded = crowded || near(a, b, 1);
        EXPECT_EQ(walls[a]->destroyPending(), crowded) << heights[a];
    }

    const float threshold = (1.2f + 0.5f) * 1.4f;  // endless
    GenerateLevelProbe::DeleteTooCloseObstacles(*s.generator, 1.2f + 0.5f);
    std::vector<bool> gone(walls.size(), false);
    std::vector<size_t> order;  // each turn's neighbours in list order
    for (size_t a = 0; a < walls.size(); ++a)
        if (!gone[a])
            for (size_t b = 0; b < walls.size(); ++b)
                if (!gone[b] && near(a, b, threshold)) {
                    gone[b] = true;
                    order.push_back(b);
                }
    for (size_t a = 0; a < walls.size(); ++a) EXPECT_EQ(walls[a].IsGone(), gone[a]) << heights[a];
    EXPECT_EQ(ends, order);
}

TEST(OnSpeedUp_SaveZone, ClearsLessThanThreeUnitsAroundThePointMoveDownBelowEachPowerUp) {
    Shaft s;
    const std::vector<float> heights = {42.0f, 42.5f, 47.9f, 48.0f, 28.0f, 30.5f};
    const std::vector<bool> doomed = {false, true, true, false, true, true};
    std::vector<SceneObject*> walls;
    for (float y : heights) walls.push_back(&s.Wall(y));
    s.PowerUp(50);     // clears (42, 48)
    s.PowerUp(36, 6);  // its own MoveDown: clears (27, 33), where the default would keep 28
    GenerateLevelProbe::OnSpeedUp_SaveZone(*s.generator);
    for (size_t i = 0; i < walls.size(); ++i) EXPECT_EQ(Doomed(walls[i]), doomed[i]) << heights[i];
}

TEST(RemoveUnderFinish, DoomsLaunchersBelowTheFixedHeightAndDropsGoneEntries) {
    Shaft s;
    SceneObject& stays = s.Wall(-4.38f);
    SceneObject& goes = s.Wall(-4.39f);
    DestroyImmediate(s.Wall(3));
    GenerateLevelProbe::RemoveUnderFinish(*s.generator);
    EXPECT_FALSE(Doomed(&stays));
    EXPECT_TRUE(Doomed(&goes));
    ASSERT_EQ(s.Walls().size(), 2u) << "the gone entry is dropped; the doomed one is still present";
    s.EndFrame();
    EXPECT_TRUE(s.Walls()[0]);
    EXPECT_TRUE(s.Walls()[1].IsGone());
}

TEST(RemoveAtEndObstacles, DoomsTheTopFourUnitsAndAbove) {
    Shaft s;
    SceneObject& stays = s.Wall(96.0f);
    SceneObject& goes = s.Wall(96.1f);
    SceneObject& above = s.Wall(130);
    DestroyImmediate(s.Wall(50));
    GenerateLevelProbe::RemoveAtEndObstacles(*s.generator, 100);
    EXPECT_FALSE(Doomed(&stays));
    EXPECT_TRUE(Doomed(&goes));
    EXPECT_TRUE(Doomed(&above));
    EXPECT_EQ(s.Walls().size(), 3u);
}

TEST(AllingAllWalls, PullsEveryLauncherOntoTheLineOfItsSide) {
    struct Case {
        float x, expected;
    };
    const std::vector<Case> cases = {{0.0f, -4}, {0.01f, 4}, {-3, -4}, {3, 4}, {-6, -4}, {7, 4}};
    Shaft s;
    s.left->transform.SetPosition({-4, 12, 0});  // only the markers' x counts
    std::vector<SceneObject*> walls;
    for (const Case& c : cases) {
        walls.push_back(&s.Wall(5, c.x));
        walls.back()->transform.SetPosition({c.x, 5, 2});
    }
    Destroy(*walls[1]);  // doomed launchers are moved too
    GenerateLevelProbe::AllingAllWalls(*s.generator);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(walls[i]->transform.position(), (Vector3{cases[i].expected, 5, 2})) << cases[i].x;
}

TEST(AllingAllWalls, MovesAChunkLauncherInTheWorldWhateverItsParent) {
    Shaft s;
    SceneObject& chunk = s.Marker("Chunk", {1, 20, 0});
    SceneObject& gun = s.world.CreateObject("Gun", &chunk.transform);
    gun.transform.localPosition = {-2.5f, 1, 0};  // world x -1.5
    s.Walls().emplace_back(gun);
    GenerateLevelProbe::AllingAllWalls(*s.generator);
    EXPECT_EQ(gun.transform.position(), (Vector3{-4, 21, 0}));
}

}  // namespace
