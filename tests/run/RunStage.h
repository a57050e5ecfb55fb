/*
 * Gives the run tests a complete scene that they can drive by frames, seconds and taps. The
 * constructor first resets what tests share (data folder, preferences, statics), then installs the
 * systems, builds the objects group by group and wires them together, and at last lets them all
 * come to life. Later groups point to earlier ones, so the order of the build calls matters. The
 * public pointers are for looking and poking; the world owns the objects and components behind
 * them.
 */
#pragma once
// A small game scene built in code: the ball with its visual, trail and effects, the camera rig, the run
// handler with a one-room level (start 30 units above the end marker), the in-run interface, points, the
// lucky board with the feedback text, the sound hub and the player record. Every object gets its fields
// before any creation moment runs, as in a loaded scene. Headless, fixed frames of 1/60 s, preferences in
// memory.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "collection/UnlockBallsData.h"
#include "level/AllSettings.h"
#include "level/GenerateLevel.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scenes.h"
#include "platform/core/Systems.h"
#include "platform/core/World.h"
#include "platform/data/FieldIO.h"
#include "platform/data/Template.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/Files.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/persist/SaveFile.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/services/CameraDriver.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/GameManager.h"
#include "progress/Settings.h"
#include "progress/Storage.h"
#include "rewards/BingoBoard.h"
#include "rewards/FeedbackText.h"
#include "rewards/LuckyImage.h"
#include "rewards/Needle.h"
#include "rewards/Spinner.h"
#include "run/CameraFollow.h"
#include "run/GamePlayHandler.h"
#include "run/GuiHandler.h"
#include "run/MainBall.h"
#include "run/PointCalculation.h"
#include "sound/SoundManager.h"
#include "support/TempFolder.h"

namespace run_stage {

constexpr auto kLevel = progress::GameMode::Level;
constexpr auto kEndless = progress::GameMode::Endless;

using namespace platform;

// At 60 frames a second, a wait of 0.95 s is 57 frames and one of 1.05 s is 63, which is how tests
// look at both sides of a one-second delay.
constexpr double kFrame = 1.0 / 60.0;
constexpr float kStartHeight = 30;     // the shaft's 20 units plus the 10 the ball starts above them
constexpr Vector3 kWheelAt{60, 0, 0};  // well away from the ball
constexpr float kWheelRadius = 2;

/// A component's fields, private ones included, as the state dump shows them.
template <class C>
nlohmann::json FieldsOf(C& component) {
    // The component writes its own fields into a JSON object, which is looked up by field name.
    // The result is a copy, so it has to be fetched again after each change.
    JsonFieldWriter w;
    component.Fields(w);
    return w.out;
}

/// Every scene load builds an empty scene: enough to see that a reload happened.
class EmptyScene : public PreparedScene {
  public:
    // A single step with nothing to prepare.
    float Step() override { return 1; }
    // Nothing is built, and the stage's own pointers are not updated by a load. After a reload,
    // tests should read statics, preferences and the world rather than stage objects.
    void Build(World&) override {}
};

// Meant for designated initialisers, as in RunStage s({.playCount = 3}); what is left out keeps
// its default of a first run in level mode.
struct StageOptions {
    /// The ball body's gravity scale at creation: the ball's `startGravity`.
    float gravity = 2;
    // Written to the preferences before the player record is created, so the record finds it as if
    // saved by an earlier run.
    int playCount = 0;
    progress::GameMode gameType = progress::GameMode::Level;
    /// The skin chosen in the collection.
    int skin = 0;
};

// One scene per test, with the helpers to move it forward. Because it resets state shared by the
// process, the newest stage is the one whose preferences and totals count.
class RunStage {
  public:
    // The steps depend on each other: shared state before systems, systems before objects, and
    // creation moments after the last field is set.
    explicit RunStage(StageOptions options = {}) {
        // Points file access at this stage's own temporary folder before something can read or
        // write there.
        DataFolder::Set(data.Path());
        Prefs::Close();  // an empty store in memory
        // Has to come after the close, which drops the store left by an earlier test together with
        // its values.
        Prefs::SetInt(progress::Storage::Level, options.playCount);
        progress::Settings::SetGameType(options.gameType);
        // The collection is a single shared object, so the one from an earlier test is dropped
        // before the skin is chosen.
        collection::UnlockBallsData::ResetInstance();
        collection::UnlockBallsData::Instance().currentBall = options.skin;
        // Statics keep their values from one test to the next; without these lines a death or
        // score in one test would change the next.
        run::GamePlayHandler::canRestart = true;
        run::PointCalculation::TotalPoints = 0;
        run::PointCalculation::TotalPointsEndless = 0;

        Systems::InstallAll(world, {.headless = true});
        audio = world.FindSystem<AudioSystem>();
        // The game scene has number 2, which is the number that SceneReloaded looks for.
        for (const SceneEntry& e :
             {SceneEntry{0, "0_Intro", ""}, SceneEntry{1, "1_Lobby", ""}, SceneEntry{2, "2_Game", ""}})
            world.scenes().registry.push_back(e);
        // Replaces reading scenes from files: a load gets a fresh empty scene that carries the
        // entry asked for.
        world.scenes().source = [](const SceneEntry& e) {
            auto scene = std::make_unique<EmptyScene>();
            scene->SetEntry(e);
            return scene;
        };

        // Records and sound come first because the groups below store pointers to them. The ball
        // comes before the camera and the interface, and the run comes last because it needs the
        // ball, the interface and the records.
        BuildRecords();
        BuildSound();
        BuildWheel();
        BuildBall(options.gravity);
        BuildCamera();
        BuildInterface();
        BuildBoard();
        BuildRun();
        // Only now do the objects come to life, in the order in which their roots were made.
        // Records therefore wake before the ball, the interface and the run handler, and all the
        // pointers between groups are already set.
        for (SceneObject* root : roots_) world.FinishBuilding(*root);
    }
    ~RunStage() {
        // The objects go while the preferences and the data folder are still there, in case one of
        // them saves something on its way out.
        world.Clear();
        Prefs::Close();
        DataFolder::Reset();
    }

    // A test may pass another frame time; the default is the fixed 1/60 s.
    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) world.RunFrame(dt);
    }
    // Adding a half rounds to the nearest frame. A plain cast could lose one when the division
    // lands just below a whole number.
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }
    /// A press in the next frame (the finger stays down).
    void Press() {
        // The press is handed over first and the frame then reads it. The release uses the same
        // point, so the finger does not drag.
        world.input().Press({270, 480});
        Frames(1);
    }
    void Release() {
        // Needs a press or a held finger before it to mean the end of a touch.
        world.input().Release({270, 480});
        Frames(1);
    }
    void Tap() {
        // Takes two frames, so a test that counts time closely has to allow for about 0.03 s.
        Press();
        Release();
    }
    /// Starts the run and arms the ball, so the next tap jumps it.
    void StartAndArm() {
        // The first two frames place the ball and take its height as the lowest point, against
        // which the tap is judged. This tap uses up the arming and makes no jump, so the hammer is
        // still 1.
        Frames(2);
        Tap();
    }

    // Counts by the source that plays, whatever the clip: jump and revive sounds share the same
    // clip and cannot be told apart by name.
    int OneShotsOf(const AudioSource& s) const {
        int n = 0;
        for (const AudioVoice& v : audio->voices()) n += v.oneShot && v.source.Get() == &s;
        return n;
    }
    /// One-shots sounding now of the clip made under this name: "reward", "jackpot", "bankrupt".
    int OneShotsOf(const std::string& clip) const {
        int n = 0;
        // Clips made by the stage carry the prefix "stage-", so asking for "reward" looks for
        // "stage-reward".
        for (const AudioVoice& v : audio->voices()) n += v.oneShot && v.clip.name() == "stage-" + clip;
        return n;
    }
    bool Plays(const AudioSource& s) const { return s.isPlaying(); }
    /// The save file's best and multiplier, once the writer has written what it was handed.
    std::pair<int, int> Saved() const {
        // Saving happens in the background, so reading without this wait could find an older file
        // or none.
        SaveFile::Settle();
        const auto bytes = Files::ReadAll(progress::GameManager::SavePath());
        // To be called once something has been saved, since the parsed result is taken to hold a
        // pair.
        return *progress::GameManager::FromBytes(bytes.bytes);
    }
    /// How many of these effects are emitting.
    static int Emitting(const std::vector<ParticleSystem*>& effects) {
        int n = 0;
        for (const ParticleSystem* e : effects) n += e->isEmitting();
        return n;
    }
    // Starts at 1 and loses 0.03 with each jump, which makes it a handy jump counter: 0.94 means
    // two.
    float Hammer() const { return progress::GameManager::Instance->SizeOfHammer; }
    // A snapshot of the moment, private fields such as _canLose and IsInvisable included.
    nlohmann::json BallFields() const { return FieldsOf(*ball); }
    // True after a load of the game scene only; before a load the index is -1.
    bool SceneReloaded() { return world.scenes().active.index == 2; }
    /// The scene loaded since the stage was built; -1 while the stage stands.
    int SceneLoaded() { return world.scenes().active.index; }

    // Declared before the world, so it is destroyed after it and the folder outlives the objects.
    platform::tests::TempFolder data;
    World world;
    // Belongs to the world like the objects below, and is fetched once the systems are installed.
    AudioSystem* audio = nullptr;

    progress::GameManager* gameManager = nullptr;
    progress::Storage* storage = nullptr;
    sound::SoundManager* sound = nullptr;
    // Plays the one-shots; the sources after it play a sound of their own.
    AudioSource* oneShots = nullptr;
    AudioSource* gameOver = nullptr;
    AudioSource* victory = nullptr;
    AudioSource* powerup = nullptr;
    AudioSource* click = nullptr;
    AudioSource* wheelSound = nullptr;
    AudioSource* moneySound = nullptr;

    SceneObject* ballObject = nullptr;
    run::MainBall* ball = nullptr;
    Rigidbody2D* body = nullptr;
    CircleCollider2D* collider = nullptr;
    Animator* animator = nullptr;
    // A child of the ball with the sprite on it. The squash scales this object while growth scales
    // the ball, so the two can be checked separately.
    SceneObject* img = nullptr;
    SceneObject* trail = nullptr;
    ParticleSystem* puff = nullptr;
    ParticleSystem* lamp = nullptr;
    Asset<collection::SpriteBallsSO> skins;

    SceneObject* cameraObject = nullptr;
    CameraDriver* driver = nullptr;
    run::CameraFollow* follow = nullptr;
    // Marks the camera's lower limit at height -50, well below the end marker.
    SceneObject* lowest = nullptr;

    run::GuiHandler* gui = nullptr;
    Image* progressBar = nullptr;
    SceneObject* videoTry = nullptr;
    SceneObject* tap2 = nullptr;
    SceneObject* newBall = nullptr;
    SceneObject* tapHint = nullptr;
    SceneObject* crown = nullptr;
    SceneObject* buttom = nullptr;
    SceneObject* levelOnly = nullptr;
    Text* distanceText = nullptr;
    Text* progressText = nullptr;
    Text* levelText = nullptr;
    Text* currentLevel = nullptr;
    Text* nextLevel = nullptr;

    level::GenerateLevel* generator = nullptr;
    SceneObject* endMarker = nullptr;
    run::GamePlayHandler* handler = nullptr;
    run::PointCalculation* points = nullptr;
    rewards::Spinner* spinner = nullptr;
    rewards::Needle* needle = nullptr;
    Animator* wheelAnimator = nullptr;
    /// The wheel's ten effects in field order, rewardanim1 to rewardanimJack.
    std::vector<ParticleSystem*> effects;

    rewards::BingoBoard* board = nullptr;
    /// The board's panels, tagged "15", "Jackpot" and "Bankrupt"; a test may retag them or shorten the
    /// board's list before the first frame.
    std::vector<SceneObject*> panels;
    /// The board's six effects in field order, _15Coins to _Jackpot.
    std::vector<ParticleSystem*> boardEffects;
    // Look of a board panel at rest and lit, kept so that tests can compare a panel's sprite with
    // them.
    Sprite unlit, lit;
    Text* feedback = nullptr;
    Animator* feedbackAnimator = nullptr;

  private:
    // Creates an object in the building state, in which its components wait for their fields.
    // Objects made here during construction must not be used as running objects until their root
    // is finished.
    SceneObject& Make(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent ? &parent->transform : nullptr);
        world.BeginBuilding(o);
        // Only roots are noted, because finishing a root takes its children along.
        if (!parent) roots_.push_back(&o);
        return o;
    }

    void BuildRecords() {
        // The first root, and so the first to wake: the other groups rely on the player record and
        // the game manager.
        SceneObject& o = Make("Records");
        gameManager = &o.AddComponent<progress::GameManager>();
        storage = &o.AddComponent<progress::Storage>();
    }

    void BuildSound() {
        SceneObject& o = Make("Sound");
        sound = &o.AddComponent<sound::SoundManager>();
        // A second long, so that a sound started a few frames ago is still heard.
        const AudioClip blip = AudioClip::FromRecipe(
            "stage-tone", {{"length", 1.0}, {"voices", {{{"frequency", 440}, {"duration", 1.0}}}}});
        // Makes one source under the sound object. Sources without a clip get theirs when
        // something is played: one-shots, wheel and money.
        auto source = [&](bool withClip) {
            auto& s = Make("Source", &o).AddComponent<AudioSource>();
            if (withClip) s.clip = blip;
            return &s;
        };
        oneShots = source(false);
        gameOver = source(true);
        victory = source(true);
        powerup = source(true);
        click = source(true);
        wheelSound = source(false);
        // The wheel and money sounds go on until they are stopped, so a test can tell a missing
        // stop by a source that still plays.
        wheelSound->loop = true;
        moneySound = source(false);
        moneySound->loop = true;
        sound->soundSource = oneShots;
        sound->gameOverSFX = gameOver;
        sound->victorySFX = victory;
        sound->powerupSFX = powerup;
        sound->buttonSFX = click;
        sound->wheelSource = wheelSound;
        sound->moneySource = moneySound;
        // A list of one, so whichever entry is picked for a jump, the clip is known.
        sound->Jump = {blip};
        sound->Revive = blip;
        // Gives each reward sound its own name, which is what OneShotsOf searches for.
        auto clip = [](const std::string& name) {
            return AudioClip::FromRecipe(
                "stage-" + name, {{"length", 1.0}, {"voices", {{{"frequency", 660}, {"duration", 1.0}}}}});
        };
        sound->WheelSpin = clip("wheel");
        sound->MoneyCounter = clip("money");
        sound->SmallReward = clip("reward");
        sound->BigReward = clip("jackpot");
        sound->Bankruptcy = clip("bankrupt");
    }

    /// A wheel far off the shaft with four segments a quarter turn apart: "5" at the top under the needle,
    /// then (turning on, counter-clockwise) "Jackpot", "0" and "Bankrupt".
    void BuildWheel() {
        SceneObject& o = Make("PrizeWheel");
        o.transform.SetPosition(kWheelAt);
        wheelAnimator = &o.AddComponent<Animator>();
        wheelAnimator->defaultState = "Hidden";
        wheelAnimator->states = {AnimatorState{"Hidden", false, {}}, AnimatorState{"Shown", false, {}}};
        // The part that turns. Segments hang on it and move along, while the needle and the
        // effects hang on the wheel and stay where they are.
        SceneObject& disc = Make("Disc", &o);
        spinner = &disc.AddComponent<rewards::Spinner>();
        spinner->anim = wheelAnimator;
        // Listed counter-clockwise from the top. A counter-clockwise turn brings the last one,
        // "Jackpot", under the needle first.
        const char* tags[] = {"5", "Bankrupt", "0", "Jackpot"};
        for (int i = 0; i < 4; ++i) {
            SceneObject& segment = Make(tags[i], &disc);
            segment.tag = tags[i];
            // Turned by the same angle as its place on the rim, so each box keeps facing the
            // middle of the wheel.
            segment.transform.localRotation = 90.0f * static_cast<float>(i);
            segment.transform.SetPosition(
                kWheelAt + Rotated(Vector3{0, kWheelRadius, 0}, 90.0f * static_cast<float>(i)));
            auto& box = segment.AddComponent<BoxCollider2D>();
            // The needle finds its segment by overlap, and neither side should push the other.
            box.isTrigger = true;
            box.size = {0.4f, 0.3f};
        }
        // Goes over the addresses of the spinner's fields, so one loop both fills a field and
        // notes its effect. The order here fixes the positions in the effects list that tests use.
        for (auto* effect :
             {&spinner->rewardanim1, &spinner->rewardanim2, &spinner->rewardanim5, &spinner->rewardanim10,
              &spinner->rewardanim15, &spinner->rewardanim25, &spinner->rewardanim50, &spinner->rewardanim75,
              &spinner->rewardanim100, &spinner->rewardanimJack}) {
            *effect = &Make("Effect", &o).AddComponent<ParticleSystem>();
            effects.push_back(effect->Get());
        }
        SceneObject& pointer = Make("Needle", &o);
        // On the rim at the top, exactly in the middle of segment "5" before the wheel turns.
        pointer.transform.SetPosition(kWheelAt + Vector3{0, kWheelRadius, 0});
        needle = &pointer.AddComponent<rewards::Needle>();
        auto& tip = pointer.AddComponent<CircleCollider2D>();
        tip.isTrigger = true;
        // Small against the boxes of 0.4 by 0.3, so the tip does not touch two segments a quarter
        // turn apart.
        tip.radius = 0.05f;
    }
    static Vector3 Rotated(Vector3 v, float degrees) {
        // Turns counter-clockwise about the z axis: (0, 2, 0) by 90 degrees becomes (-2, 0, 0),
        // the left side of the wheel.
        const float r = degrees * math::kDeg2Rad;
        return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r), v.z};
    }

    void BuildBall(float gravity) {
        SceneObject& o = Make("Ball");
        ballObject = &o;
        body = &o.AddComponent<Rigidbody2D>();
        // Set before the ball wakes, because the ball takes this value as the gravity to return to
        // when it is armed.
        body->gravityScale = gravity;
        collider = &o.AddComponent<CircleCollider2D>();
        animator = &o.AddComponent<Animator>();
        animator->defaultState = "Idle";
        // These are the names the tests expect from CurrentState; a state the ball plays must be
        // listed here.
        for (const char* state : {"Idle", "PlayerTap", "PlayerDown", "PlayerDie", "PlayerUp"})
            animator->states.push_back(AnimatorState{state, false, {}});

        img = &Make("Img", &o);
        auto& renderer = img->AddComponent<SpriteRenderer>();
        trail = &Make("Trail", &o);
        trail->AddComponent<TrailRenderer>();
        puff = &Make("Puff", &o).AddComponent<ParticleSystem>();
        lamp = &Make("Lamp", &o).AddComponent<ParticleSystem>();

        collection::SpriteBallsSO list;
        // Two skins, red and green, are enough to tell a chosen skin from the fallback to the
        // first and to test numbers past the end.
        for (int i = 0; i < 2; ++i)
            list._list.push_back(Sprite::FromRecipe(
                "stage-skin-" + std::to_string(i),
                {{"layers",
                  {{{"type", "circle"}, {"radius", 0.5}, {"color", i == 0 ? "#ff0000" : "#00ff00"}}}}}));
        skins = Asset<collection::SpriteBallsSO>::Make("stage-skins", list);

        ball = &o.AddComponent<run::MainBall>();
        // On a body of mass 1 this impulse gives a speed of 8 upward.
        ball->PowerForMoveUp = 8;
        ball->Img = img;
        // The sprite renderer sits on the visual, not on the ball object itself.
        ball->MainBallRenderer = &renderer;
        ball->Sprites = skins;
        ball->soundManager = sound;
        ball->trail = trail;
        ball->part = puff;
        ball->Lamp = lamp;
    }

    void BuildCamera() {
        SceneObject& o = Make("Camera");
        cameraObject = &o;
        // Begins level with the ball and ten units in front of the scene.
        o.transform.SetPosition({0, kStartHeight, -10});
        o.AddComponent<Camera>();
        driver = &o.AddComponent<CameraDriver>();
        follow = &o.AddComponent<run::CameraFollow>();
        // A root of its own and not a child of the camera, or the limit would move along with it.
        lowest = &Make("Lowest");
        lowest->transform.SetPosition({0, -50, 0});
        follow->_follow = ballObject;
        follow->LowestPos = lowest;
        // The ball was built before the camera, so its pointer to it is filled in here.
        ball->CameraFollow = follow;
    }

    Text& Label(SceneObject& parent, const char* name) { return Make(name, &parent).AddComponent<Text>(); }

    void BuildInterface() {
        SceneObject& o = Make("Interface");
        distanceText = &Label(o, "Points");
        currentLevel = &Label(o, "Current");
        nextLevel = &Label(o, "Next");
        progressBar = &Make("Bar", &o).AddComponent<Image>();
        progressText = &Label(o, "Percent");
        levelText = &Label(o, "Title");
        tapHint = &Make("TapHint", &o);
        crown = &Make("Crown", &o);
        buttom = &Make("Buttom", &o);
        levelOnly = &Make("LevelOnly", &o);
        videoTry = &Make("VideoTry", &o);
        // This panel, Tap2 and NewBall start hidden, so that a test can see them being switched
        // on.
        videoTry->SetActive(false);
        tap2 = &Make("Tap2", &o);
        tap2->SetActive(false);
        newBall = &Make("NewBall", &o);
        newBall->SetActive(false);

        // Sits on the parent, so hiding single labels or panels does not switch the handler off.
        gui = &o.AddComponent<run::GuiHandler>();
        gui->DistanceText = distanceText;
        gui->CurrentLevel = currentLevel;
        gui->NextLevel = nextLevel;
        gui->Progress = progressBar;
        // The same record that the level generator uses, so the level shown and the level built
        // agree.
        gui->Storage = storage;
        gui->Buttom = buttom;
        gui->VideoTry = videoTry;
        gui->MainBall = ball;
        gui->ProgressTxt = progressText;
        gui->LevelTxt = levelText;
        gui->TapTxt = tapHint;
        // The objects that belong to level mode and are hidden in endless mode.
        gui->P = {levelOnly};
        gui->Crown = crown;
        gui->ParentToShowOpenBall = newBall;
        gui->Tap2 = tap2;
        gui->soundManager = sound;
    }

    static Animator& Controller(SceneObject& o, std::vector<std::string> names) {
        auto& a = o.AddComponent<Animator>();
        // The first name becomes the state at rest, so the list must not be empty. It is copied
        // here before the loop moves the names away.
        a.defaultState = names.front();
        for (std::string& name : names) a.states.push_back(AnimatorState{std::move(name), false, {}});
        return a;
    }

    void BuildBoard() {
        SceneObject& o = Make("LuckyBoard");
        Controller(o, {"Idle", "LuckyHighlight"});
        board = &o.AddComponent<rewards::BingoBoard>();
        auto look = [](const char* name, const char* color) {
            return Sprite::FromRecipe(
                name, {{"layers", {{{"type", "circle"}, {"radius", 0.5}, {"color", color}}}}});
        };
        unlit = look("stage-panel-unlit", "#333333");
        lit = look("stage-panel-lit", "#ffff00");
        for (const char* tag : {"15", "Jackpot", "Bankrupt"}) {
            SceneObject& panel = Make(tag, &o);
            panel.tag = tag;
            panel.AddComponent<Image>();
            // The order is fixed: unlit first, then lit.
            panel.AddComponent<rewards::LuckyImage>().spr = {unlit, lit};
            Controller(panel, {"Idle", "IdleBlink"});
            // Kept in two lists, so that a test can shorten the board's own and still reach each
            // panel through the stage.
            board->panels.push_back(&panel);
            panels.push_back(&panel);
        }
        // Same pattern as for the wheel: one pass fills the board's fields and lists the effects
        // in that order.
        for (auto* effect : {&board->_15Coins, &board->_25Coins, &board->_100Coins, &board->_150Coins,
                             &board->_250Coins, &board->jackpotCoins}) {
            *effect = &Make("Effect", &o).AddComponent<ParticleSystem>();
            boardEffects.push_back(effect->Get());
        }
        // A root apart from the board, so the text does not depend on the board being shown.
        SceneObject& text = Make("Feedback");
        feedback = &text.AddComponent<Text>();
        feedbackAnimator = &Controller(text, {"Idle", "Show"});
        text.AddComponent<rewards::FeedbackText>();
    }

    void BuildRun() {
        SceneObject& level = Make("Level");
        // Left at the origin, so the ball's start height is also its distance to the end.
        endMarker = &Make("End", &level);
        auto& settings = level.AddComponent<level::AllSettings>();
        // A single key of 20 stands for the whole curve and gives the 20 units in kStartHeight.
        settings.StartPosition = Curve({{0, 20, 0, 0}});
        generator = &level.AddComponent<level::GenerateLevel>();
        generator->Storage = storage;
        generator->AllSettings = &settings;
        generator->MainBall = ballObject;
        generator->StartBall = endMarker;
        const Template room = Template::FromJson({{"name", "Room"}}, "stage-room");
        // Five copies of the same empty room, so whichever of them is picked the object is called
        // "Room" and adds nothing that the ball could hit.
        generator->levelsPrefab = std::vector<Template>(5, room);
        // The ball and the interface were built before the generator, so their pointers to it are
        // filled in only now.
        ball->GenerateLevel = generator;
        gui->GenerateLevel = generator;

        SceneObject& run = Make("Run");
        handler = &run.AddComponent<run::GamePlayHandler>();
        handler->GenerateLevel = generator;
        handler->GuiHandler = gui;
        handler->MainBall = ball;
        // Ball and handler point to each other: the ball reports a death, and the handler revives
        // or boosts the ball.
        ball->GamePlayHandler = handler;

        points = &run.AddComponent<run::PointCalculation>();
        // Points reach the labels and the bar through the interface; the calculation holds no
        // label of its own.
        points->GuiHandler = gui;
        points->Ball = ball;
        points->GenerateLevel = generator;
    }

    // In order of creation, which is also the order in which the constructor brings them to life.
    std::vector<SceneObject*> roots_;
};

}  // namespace run_stage
