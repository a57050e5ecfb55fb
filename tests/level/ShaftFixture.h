/*
 * Lets a test run single steps of GenerateLevel in a world made in code. Shaft creates the objects
 * the generator refers to and wires them in; Wall and PowerUp then enter objects straight into the
 * generator's own lists, and GenerateLevelProbe runs a chosen pass over them. Destruction that a
 * pass puts off is carried out by EndFrame. Preferences and the game type are static state which
 * the constructor overwrites, so two shafts must not be alive at once.
 */
#pragma once
// A small shaft built in code for the generator's tests: the three markers (left line x -4, right line
// x 4, end point at the origin), a plain ball, bare launchers that only fire on a release (and no test
// releases), a power-up, one chunk and five one-object hand-made levels. Preferences in memory.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/AllSettings.h"
#include "level/GenerateLevel.h"
#include "level/LevelSettings.h"
#include "platform/core/World.h"
#include "platform/data/Curve.h"
#include "platform/data/Template.h"
#include "platform/persist/PreferenceStore.h"
#include "progress/Settings.h"
#include "progress/Storage.h"
#include "rewards/SpeedUp.h"

namespace level {

/// The generator's own steps, one at a time.
class GenerateLevelProbe {
  public:
    using Walls = std::vector<platform::Ref<platform::SceneObject>>;
    // This and the next two hand out the generator's own lists by reference, so what a test adds
    // is what the passes see, and what they drop is gone for the test too.
    static Walls& AllRandomWalls(GenerateLevel& g) { return g._allRandomWalls; }
    static Walls& Chunks(GenerateLevel& g) { return g.chunks; }
    static std::vector<platform::Ref<rewards::SpeedUp>>& SpeedUps(GenerateLevel& g) { return g._speedUps; }
    static void RemoveDublicates(GenerateLevel& g) { g.RemoveDublicates(); }
    static void OnSpeedUp_SaveZone(GenerateLevel& g) { g.OnSpeedUp_SaveZone(); }
    static void DeleteTooCloseObstacles(GenerateLevel& g, float ballSize) {
        g.DeleteTooCloseObstacles(ballSize);
    }
    static void RemoveUnderFinish(GenerateLevel& g) { g.RemoveUnderFinish(); }
    static void AllingAllWalls(GenerateLevel& g) { g.AllingAllWalls(); }
    static void RemoveAtEndObstacles(GenerateLevel& g, float endPos) { g.RemoveAtEndObstacles(endPos); }
    // High comes before low; both are plain floats, so swapped arguments would compile without
    // complaint.
    static void DestroyWallsInRange(GenerateLevel& g, float high, float low) {
        g.DestroyWallsInRange(high, low);
    }
    static void GenerateChucks(GenerateLevel& g, const platform::Template& chunck, platform::Vector3 start,
                               platform::Vector3 end) {
        g.GenerateChucks(chunck, start, end);
    }
    static void GeneratePowerUps(GenerateLevel& g, platform::Vector3 startPos, int amount) {
        g.GeneratePowerUps(startPos, amount);
    }
};

}  // namespace level

namespace level_fixture {

constexpr auto kLevel = progress::GameMode::Level;
constexpr auto kEndless = progress::GameMode::Endless;

using namespace platform;
using level::GenerateLevelProbe;

constexpr double kFrame = 1.0 / 60.0;

// Only x and y of the position are written. The components take an extra pair of braces so that
// they become an array of one object, not an object themselves.
inline nlohmann::json Launcher(const std::string& name, Vector3 at, float direction) {
    return {{"name", name},
            {"position", {at.x, at.y}},
            {"components",
             {{{"type", "SpawnWallBalls"}, {"fields", {{"Direction", direction}, {"startOnTap", true}}}}}}};
}

struct ShaftOptions {
    int playCount = 5;
    progress::GameMode gameType = progress::GameMode::Level;
    // A curve with a single key has one value throughout, so the start position is 40 and the row
    // curve gives 10 wherever they are evaluated.
    Curve startPosition = Curve({{0, 40, 0, 0}});
    Curve rows = Curve({{0, 10, 0, 0}});
    // One record asking for no power-ups; GetLevel serves the last record for an index past the
    // list, so it covers later levels too.
    std::vector<level::Level> levels = {{false, false, false, 0}};
};

class Shaft {
  public:
    explicit Shaft(ShaftOptions o = {}) {
        // The store is emptied and filled before any component exists, so none can start from an
        // earlier test's play count.
        Prefs::Close();  // an empty store in memory
        Prefs::SetInt(progress::Storage::Level, o.playCount);
        progress::Settings::SetGameType(o.gameType);

        storage = &world.CreateObject("Records").AddComponent<progress::Storage>();
        ball = &world.CreateObject("Ball");
        left = &Marker("StartLeftWall", {-4, 0, 0});
        right = &Marker("StartRightWall", {4, 0, 0});
        end = &Marker("StartBall", {0, 0, 0});

        SceneObject& level = world.CreateObject("Level");
        auto& settings = level.AddComponent<level::AllSettings>();
        settings.StartPosition = o.startPosition;
        settings.AmountOfRingsOnSide = o.rows;
        generator = &level.AddComponent<level::GenerateLevel>();
        generator->Storage = storage;
        generator->AllSettings = &settings;
        generator->MainBall = ball;
        generator->StartLeftWall = left;
        generator->StartRightWall = right;
        generator->StartBall = end;
        generator->PrefabLeftWall = Template::FromJson(Launcher("LeftWall", {}, 1), "LeftWall");
        generator->PrefabRightWall = Template::FromJson(Launcher("RightWall", {}, -1), "RightWall");
        generator->SpeedUpPrefab = Template::FromJson(
            {{"name", "PowerUp"},
             {"components", {{{"type", "SpeedUp"}, {"fields", {{"trail", "PowerUp/Trail"}}}}}},
             {"children", {{{"name", "Trail"}}}}},
            "PowerUp");
        // All three slots hold the same chunk, so whichever of them is used, the shape is the
        // same.
        generator->Chunck1 = generator->Chunck2 = generator->Chunck3 = ChunkTemplate();
        generator->LevelSettings =
            Asset<level::LevelSettings>::Make("levels", level::LevelSettings{o.levels});
        // The levels differ in name alone, so a test can tell by name which one was taken.
        for (int k = 0; k < 5; ++k) {
            const std::string name = "Level" + std::to_string(k);
            generator->levelsPrefab.push_back(Template::FromJson(
                {{"name", name}, {"position", {0, 7}}, {"children", {Launcher("Gun", {-4, 3}, 1)}}}, name));
        }
    }
    ~Shaft() {
        // Objects are destroyed while the preferences are still those of this shaft; with the
        // store closed first, a component writing on its way out could leave its value behind for
        // the next test.
        world.Clear();
        Prefs::Close();
    }

    /// A chunk 6 units tall: High 3 above its root, Low 3 below, one launcher off each line.
    static Template ChunkTemplate() {
        return Template::FromJson(
            {{"name", "Chunk"},
             {"components",
              {{{"type", "Chunck"}, {"fields", {{"High", "Chunk/High"}, {"Low", "Chunk/Low"}}}}}},
             {"children",
              {{{"name", "High"}, {"position", {0, 3}}},
               {{"name", "Low"}, {"position", {0, -3}}},
               Launcher("L", {-3, 1}, 1),
               Launcher("R", {3, -1}, -1)}}},
            "Chunk");
    }

    SceneObject& Marker(const char* name, Vector3 at) {
        SceneObject& o = world.CreateObject(name);
        o.transform.SetPosition(at);
        return o;
    }
    /// A bare launcher at a height, entered in the generator's list in the order made.
    SceneObject& Wall(float y, float x = -4) {
        // The object carries no component at all, which is enough for passes that go by position.
        // Hold a Ref rather than the returned reference if the object may be destroyed meanwhile.
        SceneObject& o = Marker("Wall", {x, y, 0});
        Walls().emplace_back(o);
        return o;
    }
    // The cleared zone is centred moveDown below the power-up: at 50 with the default 5 the centre
    // is 45, and launchers between 42 and 48 go.
    rewards::SpeedUp& PowerUp(float y, float moveDown = 5) {
        auto& s = Marker("PowerUp", {-6, y, 0}).AddComponent<rewards::SpeedUp>();
        s.MoveDown = moveDown;
        GenerateLevelProbe::SpeedUps(*generator).emplace_back(s);
        return s;
    }
    GenerateLevelProbe::Walls& Walls() { return GenerateLevelProbe::AllRandomWalls(*generator); }
    void EndFrame() { world.RunFrame(kFrame); }

    World world;
    progress::Storage* storage = nullptr;
    SceneObject* ball = nullptr;
    SceneObject* left = nullptr;
    SceneObject* right = nullptr;
    SceneObject* end = nullptr;
    level::GenerateLevel* generator = nullptr;
};

/// Every object called `name`, live now.
inline std::vector<SceneObject*> Named(const World& w, const std::string& name) {
    std::vector<SceneObject*> out;
    for (SceneObject* o : w.AllObjectsInHierarchyOrder())
        if (o->name == name) out.push_back(o);
    return out;
}

}  // namespace level_fixture
