#pragma once
// Builds the shaft for a run: a hand-made level for the first play counts, otherwise rows of launchers up
// both walls, chunks, power-ups, and the passes that thin and straighten them until the shaft can be
// played. Afterwards it tells where the run starts and where it ends.
#include <cstdint>
#include <optional>
#include <vector>

#include "level/AllSettings.h"
#include "level/LevelSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/data/DataAsset.h"
#include "platform/data/FieldRange.h"
#include "platform/data/Template.h"
#include "progress/Storage.h"

namespace rewards {
class SpeedUp;
}

namespace level {

class GenerateLevel : public platform::Component {
  public:
    platform::Ref<progress::Storage> Storage;
    platform::Ref<level::AllSettings> AllSettings;
    platform::Ref<platform::SceneObject> MainBall;
    platform::Template PrefabLeftWall;
    platform::Template PrefabRightWall;
    platform::Template SpeedUpPrefab;
    /// Its x is the left launcher line; power-ups swing from 2 units to its left.
    platform::Ref<platform::SceneObject> StartLeftWall;
    platform::Ref<platform::SceneObject> StartRightWall;
    /// The end point of the run, at the bottom of the shaft; heights are measured up from it.
    platform::Ref<platform::SceneObject> StartBall;
    platform::Template Chunck1;
    platform::Template Chunck2;
    platform::Template Chunck3;
    platform::Asset<level::LevelSettings> LevelSettings;

  private:
    // Filled by one generation and never cleared: the scene is reloaded for every run.
    std::vector<platform::Ref<platform::SceneObject>> _allRandomWalls;
    std::vector<platform::Ref<platform::SceneObject>> chunks;
    std::vector<platform::Ref<rewards::SpeedUp>> _speedUps;

  public:
    /// Entry k is played at play count k, for the first five counts.
    std::vector<platform::Template> levelsPrefab;
    /// Endless runs: placed again, lowered by the stretch's depth, with every stretch built below the first
    /// (the walls).
    std::vector<platform::Template> StretchScenery;
    /// Endless runs: the camera's lowest marker, lowered with every new stretch so the camera keeps
    /// following.
    platform::Ref<platform::SceneObject> CameraLowest;
    /// Endless runs: the gift (tagged "Bonus") placed down the ball's line, one every GiftGapMin to
    /// GiftGapMax units, so the lucky board pays in endless as in levels; none: no gifts.
    platform::Template GiftPrefab;
    float GiftGapMin = 40;
    float GiftGapMax = 60;

  private:
    bool _built = false;
    /// Endless stretches built below the first, and how far below the first the last one's end lies.
    int _stretches = 0;
    float _stretchDepth = 0;
    /// Endless runs: the height of the next gift down, carried from one stretch to the next.
    float _nextGift = 0;

  public:
    /// Builds the shaft and places the ball 10 units above its top. Once per scene load.
    void Generate();
    /// Endless runs: once the ball nears the bottom of what is built, the next stretch goes below it.
    void Update() override;
    /// Where the ball starts: the end point raised by the shaft height and 10 more.
    platform::Vector3 GetStartPos() const;
    /// The end point: the `StartBall` marker.
    platform::Vector3 GetEndPos() const;

    template <class V>
    void Fields(V& v) {
        v("Storage", Storage);
        v("AllSettings", AllSettings);
        v("MainBall", MainBall);
        v("PrefabLeftWall", PrefabLeftWall);
        v("PrefabRightWall", PrefabRightWall);
        v("SpeedUpPrefab", SpeedUpPrefab);
        v("StartLeftWall", StartLeftWall);
        v("StartRightWall", StartRightWall);
        v("StartBall", StartBall);
        v("Chunck1", Chunck1);
        v("Chunck2", Chunck2);
        v("Chunck3", Chunck3);
        v("LevelSettings", LevelSettings);
        v("_allRandomWalls", _allRandomWalls);
        v("chunks", chunks);
        v("_speedUps", _speedUps);
        v("levelsPrefab", levelsPrefab);
        v("StretchScenery", StretchScenery);
        v("CameraLowest", CameraLowest);
        v("GiftPrefab", GiftPrefab);
        v("GiftGapMin", GiftGapMin, platform::kDistance);
        v("GiftGapMax", GiftGapMax, platform::kDistance);
        v("_stretches", _stretches, platform::kCount);
        v("_stretchDepth", _stretchDepth, platform::kDistance);
        v("_nextGift", _nextGift, platform::kCoordinate);
    }

  private:
    friend class GenerateLevelProbe;  // the tests drive one pass at a time

    static constexpr int kLastHandMadeLevel = 4;
    static constexpr float kBallAboveTop = 10;
    static constexpr float kEndlessHeight = 600;
    static constexpr int kEndlessRows = 200;
    /// Rows of the endless stretches built below the first: 25 fewer each time, down to 100.
    static constexpr int kFewerRowsEachStretch = 25;
    static constexpr int kFewestStretchRows = 100;
    static constexpr float kLevelSizeOfBall = 0.4f;
    static constexpr float kEndlessSizeOfBall = 1.2f;
    /// Spreads the stretches' seeds apart (the golden ratio in 64 bits).
    static constexpr std::uint64_t kStretchSalt = 0x9E3779B97F4A7C15ull;
    static constexpr float kRowJitter = 4;
    static constexpr float kPowerUpLineOffset = -2;
    static constexpr float kUnderFinish = -4.38f;
    static constexpr float kClearAtTop = 4;
    /// An endless run builds its next stretch when the ball is this close to the bottom of the last.
    static constexpr float kBuildAhead = 60;
    /// Gifts come from a random stream of their own (this salt on the run's seed, with the stretch's
    /// number), so the launchers draw as they would without them.
    static constexpr std::uint64_t kGiftSalt = 0xB5AD4ECEDA1CE2A9ull;
    /// How far up or down from its spacing a gift may move to stand clear of the launchers' rows.
    static constexpr float kGiftReach = 5;
    static constexpr float kGiftReachStep = 0.1f;

    void GenerateRandom();
    void GenerateLevelArgs(int amountOfWalls, float ballHigh);
    void PlaceRows(int amountOfWalls, float ballHigh);
    /// Chunks, power-ups and the passes over the rows of the stretch just placed, then (endless) its gifts.
    void FinishStretch(float ballHigh, float sizeOfBall);
    /// Endless runs: the gifts from `top` down to `bottom`, each where it stands clearest of the rows.
    void PlaceGifts(float bottom, float top);
    /// The next endless stretch below the last, from a random stream of its own so that it depends only
    /// on the run's seed and how many stretches came before, not on how the run was played.
    void ExtendEndless();
    int StretchRows() const;
    void InitLeftWall(float y);
    void InitRightWall(float y);
    void GenerateChucks(const platform::Template& chunck, platform::Vector3 start, platform::Vector3 end);
    void DestroyWallsInRange(float high, float low);
    void GeneratePowerUps(platform::Vector3 startPos, int amount);
    /// A random launcher's position, or nothing when no launcher is left to stand beside.
    std::optional<platform::Vector3> GetRadomPosWall();

    // The pruning passes, in the order the generated path runs them.
    void RemoveDublicates();
    void OnSpeedUp_SaveZone();
    void DeleteTooCloseObstacles(float ballSize);
    void RemoveUnderFinish();
    void AllingAllWalls();
    void RemoveAtEndObstacles(float endPos);

    bool IsEndless() const;
    int PlayCount() const;
    float ShaftHeight() const;
    /// The `StartBall` marker lowered to the stretch being built.
    platform::Vector3 StretchEnd() const;
    platform::SceneObject& PlaceWall(const platform::Template& prefab, const platform::SceneObject& marker,
                                     float y);
    void DropGoneWalls();
};

}  // namespace level
