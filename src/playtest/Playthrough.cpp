/*
 * Runs the real game headless in fixed frames and lets a Player play it. A Session loads the game
 * scene from a seed; Play then alternates Look, which turns the world into a Sight, with Frame,
 * which feeds the finger in and advances one step, until the run is finished, lost or out of time.
 * The session sets process-wide state, such as the clock source, data folder and preferences, and
 * its destructor resets those three, so two sessions must not overlap.
 */
#include "playtest/Playthrough.h"

#include <algorithm>
#include <set>

#include "collection/UnlockBallsData.h"
#include "level/GenerateLevel.h"
#include "platform/base/Clock.h"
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
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/RenderContext.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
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

// The object's address serves as its id, which lets Play count a hazard once and lets a player
// recognise it from one sight to the next. Without a rigid body or circle collider the velocity or
// radius keeps its default. The larger scale axis counts, without its sign: a radius of 0.5 under
// a scale of (2, -1) gives 1.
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

constexpr float kSeeThrough = 0.5f;  // interface fainter than this lets the world show through

/// The rectangle a label's glyphs take within its box, on the canvas.
platform::Rect GlyphBlock(const platform::Text& label, const platform::ElementLayout& layout) {
    const platform::Rect& box = layout.local;
    platform::Vector2 size = platform::Font::Measure(label.text, label.StyleAt(1, box.width));
    // A shrunk label never spreads beyond its box, however long its text measures.
    if (label.shrinkToFit) size.x = std::min(size.x, box.width);
    // 0 aligns to the start, 2 to the end and anything else to the middle: a length of 50 in a
    // span of 200 from 100 starts at 100, 250 or 175.
    auto align = [](float start, float span, float length, int where) {
        return where == 0 ? start : where == 2 ? start + span - length : start + (span - length) / 2;
    };
    // The copy keeps the rest of the label's layout, so Bounds treats the glyph rectangle just as
    // it would the box.
    platform::ElementLayout glyphs = layout;
    glyphs.local = {align(box.x, box.width, size.x, static_cast<int>(label.align)),
                    align(box.y, box.height, size.y, static_cast<int>(label.verticalAlign)), size.x, size.y};
    return glyphs.Bounds();
}

bool Inside(const platform::Rect& r, platform::Vector2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

/// Whether any of a disc shows: its middle or one of its four extremes lies in the view and under no cover.
bool InSight(const Sight::Body& b, const std::vector<platform::Rect>& covers) {
    const platform::Camera* camera = platform::Camera::main.Get();
    if (!camera) return true;
    const platform::Rect view{0, 0, platform::Letterbox::kReferenceWidth,
                              platform::Letterbox::kReferenceHeight};
    // Testing five points is an approximation: a disc that reaches into the view between them
    // counts as unseen.
    const Vector2 offsets[] = {{0, 0}, {b.radius, 0}, {-b.radius, 0}, {0, b.radius}, {0, -b.radius}};
    for (const Vector2& o : offsets) {
        const Vector2 p = camera->WorldToScreen({b.position.x + o.x, b.position.y + o.y, 0});
        if (Inside(view, p) &&
            std::none_of(covers.begin(), covers.end(), [&](const platform::Rect& c) { return Inside(c, p); }))
            return true;
    }
    return false;
}

}  // namespace

Session::Session(const RunSetup& setup, const std::string& dataFolder)
    : endless_(setup.endless), playCount_(setup.playCount) {
    // The local clock (the rescue countdown) follows the frames, as in a headless game, so that a run
    // played twice from one seed ends the same.
    platform::Clock::SetSource([this] { return world_.time().unscaledTime; });
    platform::DataFolder::Set(dataFolder);
    platform::Prefs::Close();  // an empty store in memory
    // Finished later compares the stored level with this starting value.
    platform::Prefs::SetInt(progress::Storage::Level, setup.playCount);
    progress::Settings::SetGameType(setup.endless ? progress::GameMode::Endless : progress::GameMode::Level);
    // These statics outlive a world, so they are set afresh for each session.
    collection::UnlockBallsData::ResetInstance();
    run::GamePlayHandler::canRestart = true;
    run::PointCalculation::TotalPoints = 0;
    run::PointCalculation::TotalPointsEndless = 0;
    // Must come before the frames below, because the shaft is generated in them and has to follow
    // from the seed.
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
    // Collected once, so that a look need not search the scene again. Elements created later are
    // not in these lists, and OpaqueInterface tests each reference and its active state at every
    // look.
    for (platform::Image* image : world_.FindObjectsOfType<platform::Image>(true))
        images_.emplace_back(image);
    for (platform::Text* label : world_.FindObjectsOfType<platform::Text>(true)) labels_.emplace_back(label);
}

Session::~Session() {
    // The world goes first, while the preferences and data folder it was set up with are still in
    // place. The clock source captures this session and must be reset before the session is gone.
    world_.Clear();
    platform::Prefs::Close();
    platform::DataFolder::Reset();
    platform::Clock::ResetSource();
}

void Session::Frame(bool fingerDown) {
    auto& input = world_.input();
    // Only changes reach the input: down, down, up gives one press, a frame with nothing new, and
    // one release.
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
    // Uses the gravity scale of the armed ball even before it is armed, so that plans made while
    // it still hangs foresee the right fall. A world gravity of -10 and a scale of 2 give -20.
    if (const auto* physics = platform::PhysicsSystem::Of(world_))
        s.gravity = physics->gravity().y * fallGravity_;
    s.drag = rig->linearDrag;
    // Takes the jump as an impulse: a power of 10 on a mass of 2 gives a speed of 5.
    s.jumpSpeed = ball.PowerForMoveUp / rig->mass;
    const std::vector<platform::Rect> covers = OpaqueInterface();
    for (const run::DeadTrigger* hazard : world_.FindObjectsOfType<run::DeadTrigger>()) {
        s.hazards.push_back(BodyOf(hazard->gameObject()));
        s.hazards.back().inSight = InSight(s.hazards.back(), covers);
    }
    return s;
}

std::vector<platform::Rect> Session::OpaqueInterface() const {
    std::vector<platform::Rect> covers;
    for (const platform::Ref<platform::Image>& image : images_)
        if (image && image->isActiveAndEnabled() && image->color.a >= kSeeThrough)
            if (const auto layout = platform::Canvas::LayoutOf(image->gameObject()))
                covers.push_back(layout->Bounds());
    // Only the block of glyphs covers the world, since the empty part of a label's box hides
    // nothing.
    for (const platform::Ref<platform::Text>& label : labels_)
        if (label && label->isActiveAndEnabled() && !label->text.empty() && label->color.a >= kSeeThrough)
            if (const auto layout = platform::Canvas::LayoutOf(label->gameObject()))
                covers.push_back(GlyphBlock(*label, *layout));
    return covers;
}

// Needs the stored level to have risen and both the ball and its image to be off. Died needs the
// image still on, so the two cannot hold at once.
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
    // The ball starts above the shaft, so that stretch is taken off: a start at 10 and an end at
    // -90 give 100 - 10 = 90.
    if (const auto* generator = session.world().FindObjectOfType<level::GenerateLevel>())
        r.shaftHeight = generator->GetStartPos().y - generator->GetEndPos().y - kBallAboveTop;
    while (true) {
        const Sight sight = session.Look();
        // Distance is measured between middles, whatever the radii, and the set keeps a hazard
        // that stays near from counting twice.
        for (const Sight::Body& hazard : sight.hazards)
            if ((hazard.position - sight.ball.position).Length() < kReach) met.insert(hazard.id);
        r.seconds = sight.time;
        r.depth = start - sight.lowest;
        // The assignments are intended. Time and depth are stored before this test so that the
        // last sight counts too, and running out of time leaves both flags false.
        if ((r.finished = session.Finished()) || (r.died = session.Died()) || sight.time >= setup.longest)
            break;
        session.Frame(player.FingerDown(sight));
    }
    r.hazardsMet = static_cast<int>(met.size());
    return r;
}

}  // namespace playtest
