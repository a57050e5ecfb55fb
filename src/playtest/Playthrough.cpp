#include "playtest/Playthrough.h"

#include <algorithm>
#include <set>

#include "collection/UnlockBallsData.h"
#include "level/GenerateLevel.h"
#include "platform/base/Random.h"
#include "platform/core/Scenes.h"
#include "platform/core/Systems.h"
#include "platform/data/AssetFolder.h"
#include "platform/data/FieldIO.h"
#include "platform/data/SceneLoader.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody2D.h"
#include "progress/Settings.h"
#include "progress/Storage.h"
#include "run/CameraFollow.h"
#include "run/DeadTrigger.h"
#include "run/GamePlayHandler.h"
#include "run/MainBall.h"
#include "run/PointCalculation.h"

namespace playtest {

using platform::Vector2;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Low on the screen and in the middle, clear of every button.
constexpr Vector2 kFinger{270, 700};
constexpr float kReach = 3;          // a hazard this close to the ball counts as met
constexpr float kBallAboveTop = 10;  // the ball starts this far above the top of the shaft

Sight::Body BodyOf(const platform::SceneObject& object) {
    Sight::Body b;
    b.id = &object;
    const platform::Vector3 p = object.transform.position();
    b.position = {p.x, p.y};
    if (const auto* rig = object.GetComponent<platform::Rigidbody2D>()) b.velocity = rig->velocity();
    if (const auto* circle = object.GetComponent<platform::CircleCollider2D>()) {
        const platform::Vector3 s = object.transform.lossyScale();
        b.radius = circle->radius * std::max(std::abs(s.x), std::abs(s.y));
    }
    return b;
}

}  // namespace

Session::Session(const RunSetup& setup, const std::string& dataFolder)
    : endless_(setup.endless), playCount_(setup.playCount) {
    platform::DataFolder::Set(dataFolder);
    platform::Prefs::Close();  // an empty store in memory
    platform::Prefs::SetInt(progress::Storage::Level, setup.playCount);
    progress::Settings::SetGameType(setup.endless ? progress::GameMode::Endless : progress::GameMode::Level);
    collection::UnlockBallsData::ResetInstance();
    run::GamePlayHandler::canRestart = true;
    run::PointCalculation::TotalPoints = 0;
    run::PointCalculation::TotalPointsEndless = 0;
    platform::Random::Seed(setup.seed);
    platform::RegisterSceneFiles(world_, platform::AssetFolder::File("scenes"));
    platform::InstallSceneFiles(world_);
    platform::Systems::InstallAll(world_, {.headless = true});
    platform::SceneManager::LoadScene("2_Game");
    world_.RunFrame(kFrame);  // the scene comes in
    world_.RunFrame(kFrame);  // its first frame: the shaft is built and the ball placed
    run::MainBall& ball = *run::MainBall::instance;
    lowest_ = ball.transform().position().y;
    // The gravity the ball falls with once armed; until then its body has none.
    platform::JsonFieldWriter fields;
    ball.Fields(fields);
    fallGravity_ = fields.out["startGravity"].get<float>();
}

Session::~Session() {
    world_.Clear();
    platform::Prefs::Close();
    platform::DataFolder::Reset();
}

void Session::Frame(bool fingerDown) {
    auto& input = world_.input();
    if (fingerDown && !fingerWasDown_) input.Press(kFinger);
    if (!fingerDown && fingerWasDown_) input.Release(kFinger);
    fingerWasDown_ = fingerDown;
    world_.RunFrame(kFrame);
    lowest_ = std::min(lowest_, run::MainBall::instance->transform().position().y);
}

Sight Session::Look() const {
    Sight s;
    s.time = world_.time().time;
    s.timeStands = world_.time().timeScale == 0;
    s.endless = endless_;
    const run::MainBall& ball = *run::MainBall::instance;
    s.ball = BodyOf(ball.gameObject());
    s.lowest = lowest_;
    const auto* rig = ball.gameObject().GetComponent<platform::Rigidbody2D>();
    s.armed = rig->gravityScale > 0;
    if (const auto* physics = platform::PhysicsSystem::Of(world_))
        s.gravity = physics->gravity().y * fallGravity_;
    s.drag = rig->linearDrag;
    s.jumpSpeed = ball.PowerForMoveUp / rig->mass;
    for (const run::DeadTrigger* hazard : world_.FindObjectsOfType<run::DeadTrigger>())
        s.hazards.push_back(BodyOf(hazard->gameObject()));
    return s;
}

bool Session::Finished() const {
    return !endless_ && platform::Prefs::GetInt(progress::Storage::Level) > playCount_ &&
           !run::MainBall::instance->_active && !run::MainBall::instance->Img->activeSelf();
}

bool Session::Died() const {
    return !run::MainBall::instance->_active && run::MainBall::instance->Img->activeSelf();
}

RunResult Play(const RunSetup& setup, Player& player, const std::string& dataFolder) {
    Session session(setup, dataFolder);
    const float start = run::MainBall::instance->transform().position().y;
    std::set<const void*> met;
    RunResult r;
    if (const auto* generator = session.world().FindObjectOfType<level::GenerateLevel>())
        r.shaftHeight = generator->GetStartPos().y - generator->GetEndPos().y - kBallAboveTop;
    while (true) {
        const Sight sight = session.Look();
        for (const Sight::Body& hazard : sight.hazards)
            if ((hazard.position - sight.ball.position).Length() < kReach) met.insert(hazard.id);
        r.seconds = sight.time;
        r.depth = start - sight.lowest;
        if ((r.finished = session.Finished()) || (r.died = session.Died()) || sight.time >= setup.longest)
            break;
        session.Frame(player.FingerDown(sight));
    }
    r.hazardsMet = static_cast<int>(met.size());
    return r;
}

}  // namespace playtest
