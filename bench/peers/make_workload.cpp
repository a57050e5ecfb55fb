// mumbo_peer_workload: plays the shipped endless game headless, as the peer comparison times it (a seed,
// a tap every half second), and writes down what the peer engines' scripts need to play the same game:
// the ball's and the hazards' designer values as the live scene holds them, the rows the generator left
// standing, and every shot the rows fired, with its frame, its spawn point and its speed. Run it again
// whenever designer values change; bench/peers/compare.py does, before every comparison.
//
//   mumbo_peer_workload [--seed N] [--frames N] [--out FILE]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/HeadlessFrontend.h"
#include "app/InputScript.h"
#include "level/SpawnWallBalls.h"
#include "platform/core/SceneObject.h"
#include "platform/data/StateDump.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderContext.h"
#include "progress/GameManager.h"
#include "run/DeadTrigger.h"
#include "run/MainBall.h"

namespace {

namespace fs = std::filesystem;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

constexpr double kFrame = 1.0 / 60;
constexpr int kTapEvery = 30;  // frames: a tap every half second, the first at 0.5 s

// The rules the game's code holds rather than a designer field (run/MainBall.cpp, level/SpawnWallBalls.cpp,
// level/DeadTrigger.cpp, progress/GameManager.cpp), written down beside the values read from the scene.
constexpr float kIgnoreTapsAbove = 5, kGrowStep = 0.05f, kGrowSeconds = 0.2f, kMaxGrowScale = 5;
constexpr float kHammerShrink = 0.03f, kHammerLeast = 0.4f, kHammerMost = 1;
constexpr float kPulse = 1.2f, kPulseSeconds = 0.5f;
constexpr float kSpeedUpEvery = 50, kSpeedCap = 2, kSpeedFloor = 0.1f;

struct Options {
    unsigned long long seed = 1;
    long long frames = 18000;
    std::string out = "-";
};

/// A row: the launcher the generator placed, with the battery of shots under it.
struct Row {
    int index = 0;
    Vector3 at;
    int launchers = 0;
};

struct Shot {
    long long frame = 0;  // the frame whose physics step first moves it
    int row = 0;
    Vector2 at, velocity;
};

/// Runs the game headless and watches it between frames: the rows once the shaft is built and pruned,
/// then every hazard as it appears and, a frame later, the speed its push gave it.
class Watcher : public app::Frontend {
  public:
    Watcher(app::Frontend& inner) : inner_(inner) {}

    bool BeginFrame(platform::World& world, double& delta) override {
        ++frame_;
        if (frame_ == kRowsSettled) ReadRows(world);
        if (frame_ > kRowsSettled) WatchHazards(world);
        return inner_.BeginFrame(world, delta);
    }
    void Draw(platform::World& world) override { inner_.Draw(world); }

    std::map<const SceneObject*, Row> rows;
    std::vector<Shot> shots;
    std::vector<std::pair<long long, size_t>> liveAt;  // frame, live hazards before it
    std::ostringstream values, hazard;

  private:
    // The scene comes in on frame 1, the shaft is generated on frame 2 and the pruned launchers go at its
    // end.
    static constexpr long long kRowsSettled = 4;

    struct Fresh {
        platform::Ref<SceneObject> hazard;
        Vector3 at;
        long long frame;
    };

    void ReadRows(platform::World& world);
    void ReadValues(platform::World& world);
    void WatchHazards(platform::World& world);
    void ReadHazard(const SceneObject& o);
    static const SceneObject* RowOf(const SceneObject& launcherOrHazard);

    app::Frontend& inner_;
    long long frame_ = 0;
    std::unordered_set<const SceneObject*> seen_;
    std::vector<platform::Ref<SceneObject>> seenRefs_;
    std::vector<Fresh> fresh_;
};

const SceneObject* Watcher::RowOf(const SceneObject& o) {
    // A row's first launcher is the row itself; its shots are its children, its hazards under Balls: the
    // row is the topmost launcher at or above the object.
    const SceneObject* row = nullptr;
    for (const platform::Transform* t = &o.transform; t; t = t->parent())
        if (t->gameObject().GetComponent<level::SpawnWallBalls>()) row = &t->gameObject();
    return row;
}

void Watcher::ReadRows(platform::World& world) {
    for (level::SpawnWallBalls* launcher : world.FindObjectsOfType<level::SpawnWallBalls>()) {
        const SceneObject* row = RowOf(launcher->gameObject());
        Row& r = rows[row];
        if (r.launchers++ == 0) r.at = row->transform.position();
    }
    std::vector<std::pair<Vector3, const SceneObject*>> byHeight;
    for (auto& [object, row] : rows) byHeight.push_back({row.at, object});
    std::sort(byHeight.begin(), byHeight.end(), [](const auto& a, const auto& b) {
        return a.first.y != b.first.y ? a.first.y < b.first.y : a.first.x < b.first.x;
    });
    for (size_t i = 0; i < byHeight.size(); ++i) rows[byHeight[i].second].index = static_cast<int>(i);
    ReadValues(world);
}

void Watcher::ReadValues(platform::World& world) {
    const run::MainBall& ball = *run::MainBall::instance;
    const SceneObject& b = ball.gameObject();
    const auto& rig = *b.GetComponent<platform::Rigidbody2D>();
    const auto& circle = *b.GetComponent<platform::CircleCollider2D>();
    // The gravity the ball falls with once armed (until then its body has none), as the state dump has it.
    const float gravityScale =
        platform::DumpComponent(*run::MainBall::instance)["fields"]["startGravity"].get<float>();
    const Vector2 gravity = platform::PhysicsSystem::Of(world)->gravity();
    const Vector3 at = b.transform.position();
    const platform::Camera& camera = *platform::Camera::main;
    values << "gravity x " << gravity.x << " y " << gravity.y << "\n"
           << "ball x " << at.x << " y " << at.y << " scale " << b.transform.localScale.x << " radius "
           << circle.radius << " mass " << rig.mass << " drag " << rig.linearDrag << " gravity_scale "
           << gravityScale << " jump " << ball.PowerForMoveUp << "\n"
           << "taps first " << kTapEvery << " every " << kTapEvery << " ignored_above " << kIgnoreTapsAbove
           << "\n"
           << "grow step " << kGrowStep << " seconds " << kGrowSeconds << " most " << kMaxGrowScale << "\n"
           << "hammer start " << progress::GameManager::Instance->SizeOfHammer << " shrink " << kHammerShrink
           << " least " << kHammerLeast << " most " << kHammerMost << "\n"
           << "pulse most " << kPulse << " seconds " << kPulseSeconds << "\n"
           << "speedup every " << kSpeedUpEvery << " cap " << kSpeedCap << " floor " << kSpeedFloor << "\n";
    // Where a hazard stops mattering: past the view's side (the camera shakes by up to a unit) and moving
    // away, or above everything the view and the ball can reach from the ball's lowest point so far.
    const float halfWidth = camera.orthographicSize * platform::Letterbox::kReferenceWidth /
                            platform::Letterbox::kReferenceHeight;
    const float extent = 0.5f * kPulse * kHammerMost, shake = 1;
    const float jump = ball.PowerForMoveUp / rig.mass, fall = -gravity.y * gravityScale;
    const float apex = jump * jump / (2 * fall) + jump * static_cast<float>(kFrame);
    values << "retire beyond_x " << halfWidth + shake + extent << " above "
           << kIgnoreTapsAbove + 2 * apex + camera.orthographicSize + shake + extent << "\n";
}

void Watcher::ReadHazard(const SceneObject& o) {
    hazard << "hazard mass " << o.GetComponent<platform::Rigidbody2D>()->mass << " radius "
           << o.GetComponent<platform::CircleCollider2D>()->radius << "\n";
}

void Watcher::WatchHazards(platform::World& world) {
    // The hazards that appeared in the last frame have not moved yet (the physics step came before the
    // launchers' updates): their spawn point. One frame on, their step gives the speed of their push.
    for (const Fresh& f : fresh_) {
        if (!f.hazard) continue;
        const Vector3 now = f.hazard->transform.position();
        const Vector2 v{static_cast<float>((now.x - f.at.x) / kFrame),
                        static_cast<float>((now.y - f.at.y) / kFrame)};
        shots.push_back({f.frame, rows.at(RowOf(*f.hazard)).index, {f.at.x, f.at.y}, v});
    }
    fresh_.clear();
    std::erase_if(seenRefs_, [](const platform::Ref<SceneObject>& r) { return !r; });
    seen_.clear();
    for (const auto& r : seenRefs_) seen_.insert(r.Get());
    size_t live = 0;
    for (run::DeadTrigger* hazard : world.FindObjectsOfType<run::DeadTrigger>()) {
        ++live;
        SceneObject& o = hazard->gameObject();
        if (!seen_.insert(&o).second) continue;
        seenRefs_.emplace_back(o);
        if (this->hazard.tellp() == 0) ReadHazard(o);
        fresh_.push_back({platform::Ref<SceneObject>(o), o.transform.position(), frame_});
    }
    if ((frame_ - 1) % 3600 == 0) liveAt.push_back({frame_ - 1, live});
}

int Usage(const std::string& complaint) {
    std::cerr << "mumbo_peer_workload: " << complaint
              << "\nusage: mumbo_peer_workload [--seed N] [--frames N] [--out FILE]\n";
    return 2;
}

std::string TapScript(long long frames) {
    std::ostringstream taps;
    for (long long f = kTapEvery; f <= frames + kTapEvery; f += kTapEvery) taps << f * kFrame << " tap\n";
    return taps.str();
}

void Write(std::ostream& out, const Options& o, const Watcher& w) {
    out << "# The shipped endless game as the peers play it: written by mumbo_peer_workload (bench/peers/),\n"
           "# from the live game scene at seed "
        << o.seed << ", a tap every half second, " << o.frames
        << " frames. Not to be edited by hand.\n"
           "# Lines: `NAME KEY VALUE KEY VALUE ...`; `row INDEX X Y LAUNCHERS`; `shot FRAME ROW X Y VX VY`, "
           "the\n"
           "# frame whose physics step first moves the hazard, its spawn point and the speed its launcher's "
           "push\n"
           "# gave it.\n";
    out << "seed value " << o.seed << "\nframes value " << o.frames << "\nfps value " << 1 / kFrame << "\n"
        << w.values.str() << w.hazard.str();
    for (const auto& [frame, live] : w.liveAt)
        out << "# live hazards before frame " << frame + 1 << ": " << live << "\n";
    std::vector<const Row*> rows;
    for (const auto& [object, row] : w.rows) rows.push_back(&row);
    std::sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) { return a->index < b->index; });
    for (const Row* r : rows)
        out << "row " << r->index << " " << r->at.x << " " << r->at.y << " " << r->launchers << "\n";
    for (const Shot& s : w.shots)
        out << "shot " << s.frame << " " << s.row << " " << s.at.x << " " << s.at.y << " " << s.velocity.x
            << " " << s.velocity.y << "\n";
}

int Run(const Options& o) {
    const fs::path folder =
        fs::temp_directory_path() / ("mumbo-peer-workload-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    {
        platform::PreferenceStore store(folder.string());
        store.SetInt("GameType", 1);  // endless
        store.Flush();
    }
    int code = 0;
    {
        app::Options options;
        options.headless = true;
        options.dataDir = folder.string();
        options.seed = o.seed;
        options.scene = "2_Game";
        app::Game game(options);
        game.Start();
        app::HeadlessFrontend headless(kFrame, app::InputScript::Parse(TapScript(o.frames), "taps"));
        Watcher watcher(headless);
        // One frame more, for the speed of the last frame's shots.
        game.Run(watcher, o.frames + 1);
        std::erase_if(watcher.shots, [&](const Shot& s) { return s.frame > o.frames; });
        if (o.out == "-") {
            Write(std::cout, o, watcher);
        } else {
            std::ofstream file(o.out);
            Write(file, o, watcher);
            if (!file.flush()) code = Usage("cannot write " + o.out);
        }
        game.Shutdown();
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return Usage("missing value after " + a);
        const std::string v = argv[++i];
        try {
            if (a == "--seed")
                o.seed = std::stoull(v);
            else if (a == "--frames")
                o.frames = std::stoll(v);
            else if (a == "--out")
                o.out = v;
            else
                return Usage("unknown flag " + a);
        } catch (const std::exception&) {
            return Usage("bad value " + v + " for " + a);
        }
    }
    if (o.frames < 1) return Usage("--frames must be at least 1");
    try {
        return Run(o);
    } catch (const std::exception& e) {
        std::cerr << "mumbo_peer_workload: " << e.what() << "\n";
        return 1;
    }
}
