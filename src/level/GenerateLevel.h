#pragma once
// Builds the shaft for a run: a hand-made level for the first play counts, otherwise rows of launchers up
// both walls, chunks, power-ups, and the passes that thin and straighten them until the shaft can be
// played. Afterwards it tells where the run starts and where it ends.
#include <optional>
#include <vector>

#include "level/AllSettings.h"
#include "level/LevelSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/data/DataAsset.h"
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

    /// Builds the shaft and places the ball 10 units above its top. Once per scene load.
    void Generate();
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
    }

  private:
    friend class GenerateLevelProbe;  // the tests drive one pass at a time

    static constexpr int kLastHandMadeLevel = 4;
    static constexpr float kBallAboveTop = 10;
    static constexpr float kEndlessHeight = 600;
    static constexpr int kEndlessRows = 200;
    static constexpr float kRowJitter = 4;
    static constexpr float kPowerUpLineOffset = -2;
    static constexpr float kUnderFinish = -4.38f;
    static constexpr float kClearAtTop = 4;

    void GenerateRandom();
    void GenerateLevelArgs(int amountOfWalls, float ballHigh);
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
    platform::SceneObject& PlaceWall(const platform::Template& prefab, const platform::SceneObject& marker,
                                     float y);
    void DropGoneWalls();
};

}  // namespace level
