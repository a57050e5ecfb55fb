// The engine core as game code relies on it: moments, both kinds of destruction, routines and delayed
// calls under the time scale, re-parenting, scene switching and component searches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/AssetError.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneLoader.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// One frame at 60 per second, so 30 frames make half a second.
constexpr double kFrame = 1.0 / 60.0;

// One log for all components in a test. It outlives the tests, so SetUp has to clear it.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

/// Notes every moment as "label.Moment@frame" and runs hooks the test gives it.
class CoreProbe : public Component {
  public:
    std::string label = "p";
    // A hook that should run once sets this to nullptr. That destroys the running lambda, so it is
    // the last statement of the hook and no capture is used after it.
    std::function<void(CoreProbe&)> onUpdate;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        // The moment is noted before the hook runs, so whatever the hook causes appears after it
        // in the log.
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    // Lets a scene file set the label by name, as new.json does further down.
    template <class V>
    void Fields(V& v) {
        v("label", label);
    }

  private:
    void Note(const char* moment) {
        // The count is 0 until the first frame runs, so "@0" marks what happens during setup.
        Log().push_back(label + "." + moment + "@" + std::to_string(Time::frameCount()));
    }
};
MUMBO_COMPONENT(CoreProbe);

// Each test gets a fresh world. The members are public because the setup functions in the case
// tables reach them through a CoreTest reference.
class CoreTest : public ::testing::Test {
  public:
    void SetUp() override { Log().clear(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame(kFrame);
    }
    // The world owns the object and its component; the reference returned holds only until the
    // object is destroyed.
    CoreProbe& Probe(const std::string& label, Transform* parent = nullptr) {
        auto p = std::make_unique<CoreProbe>();
        p->label = label;  // before it is added: Awake already notes it
        return static_cast<CoreProbe&>(world.CreateObject(label, parent).AddComponent(std::move(p)));
    }
    World world;
};

// ---- Moments ------------------------------------------------------------------------------------

struct MomentCase {
    const char* name;
    std::function<void(CoreTest&)> setup;
    std::vector<std::string> expected;  // after two frames
};

class MomentOrder : public CoreTest, public ::testing::WithParamInterface<MomentCase> {};

// The setup runs before any frame and two frames follow, so the expected log is the whole history
// from frame 0 to 2.
TEST_P(MomentOrder, FollowsCreationEnablingAndFirstFrame) {
    GetParam().setup(*this);
    Frames(2);
    EXPECT_THAT(Log(), ElementsAreArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Core, MomentOrder,
    ::testing::Values(MomentCase{"MadeBeforeTheFirstFrame",
                                 [](CoreTest& t) { t.Probe("a"); },
                                 {"a.Awake@0", "a.OnEnable@0", "a.Start@1", "a.Update@1", "a.Update@2"}},
                      MomentCase{"MadeMidFrameStartsOnTheNext",
                                 [](CoreTest& t) {
                                     // A component made during an update gets Awake and OnEnable
                                     // at once, but its Start waits for the next frame, where
                                     // starts come before all updates. So b.Start@2 stands before
                                     // a.Update@2.
                                     t.Probe("a").onUpdate = [&t](CoreProbe& self) {
                                         if (Time::frameCount() == 1) t.Probe("b");
                                         self.onUpdate = nullptr;
                                     };
                                 },
                                 {"a.Awake@0", "a.OnEnable@0", "a.Start@1", "a.Update@1", "b.Awake@1",
                                  "b.OnEnable@1", "b.Start@2", "a.Update@2", "b.Update@2"}},
                      MomentCase{"DisabledGetsAwakeOnly",
                                 [](CoreTest& t) {
                                     auto p = std::make_unique<CoreProbe>();
                                     p->label = "d";
                                     // Disabled before it is added: Awake still comes, while
                                     // OnEnable, Start and Update do not.
                                     p->SetEnabled(false);
                                     t.world.CreateObject("d").AddComponent(std::move(p));
                                 },
                                 {"d.Awake@0"}},
                      MomentCase{"InactiveObjectGetsNothingUntilActivated",
                                 [](CoreTest& t) {
                                     auto& o = t.world.CreateObject("i");
                                     // Switched off before the component is added, so even Awake
                                     // is held back and the log stays empty.
                                     o.SetActive(false);
                                     o.AddComponent<CoreProbe>();
                                 },
                                 {}},
                      MomentCase{"StartsInCreationOrder",
                                 [](CoreTest& t) {
                                     auto& parent = t.Probe("first");
                                     // Starts run as a group before the first update, and both
                                     // follow the order of creation.
                                     t.Probe("second", &parent.transform());
                                 },
                                 {"first.Awake@0", "first.OnEnable@0", "second.Awake@0", "second.OnEnable@0",
                                  "first.Start@1", "second.Start@1", "first.Update@1", "second.Update@1",
                                  "first.Update@2", "second.Update@2"}}),
    CaseName());

// A component with nothing to do turns its updates off; woken, it is updated in its place in creation
// order: in the frame under way when the one waking it comes before it, in the next one otherwise.
TEST_F(CoreTest, ARestingComponentIsLeftOutUntilWokenThenUpdatedInItsPlace) {
    CoreProbe& a = Probe("a");
    CoreProbe& b = Probe("b");
    CoreProbe& c = Probe("c");
    // b rests again after each update it gets, so every waking below is good for exactly one.
    b.onUpdate = [](CoreProbe& self) { self.SetUpdating(false); };
    a.onUpdate = [&b](CoreProbe&) {
        // a comes before b, so b still has its turn ahead in frame 3.
        if (Time::frameCount() == 3) b.SetUpdating(true);
    };
    c.onUpdate = [&b](CoreProbe&) {
        // c comes after b, whose turn in frame 5 has passed; b is updated in frame 6.
        if (Time::frameCount() == 5) b.SetUpdating(true);
    };
    Frames(6);
    std::vector<std::string> updates;
    // Keeps only the updates; the Awake, OnEnable and Start lines are not the subject here.
    for (const std::string& line : Log())
        if (line.find(".Update@") != std::string::npos) updates.push_back(line);
    EXPECT_THAT(updates, ElementsAre("a.Update@1", "b.Update@1", "c.Update@1",  // b rests from here
                                     "a.Update@2", "c.Update@2",                // left out
                                     "a.Update@3", "b.Update@3", "c.Update@3",  // woken before its turn
                                     "a.Update@4", "c.Update@4",                // resting again
                                     "a.Update@5", "c.Update@5",                // woken after its turn
                                     "a.Update@6", "b.Update@6", "c.Update@6"));
}

// Every moment of one frame, in the frame's order: a component made before it starts, the systems of each
// phase take their turn, updates come before routines, routines before delayed calls, the drawing after
// every system, and objects destroyed at the end of the frame go last.
class FramePhase : public WorldSystem {
  public:
    FramePhase(Phase phase, std::string name) : phase_(phase), name_(std::move(name)) {}
    Phase phase() const override { return phase_; }
    void Run(World&) override { Log().push_back(name_); }

  private:
    Phase phase_;
    std::string name_;
};

// Frame 1 starts a routine and a delayed call that both fall due in frame 2, where the object also
// asks to be destroyed. Frame 2 therefore holds every moment the test looks for.
class FrameMoments : public Component {
  public:
    void Start() override { Log().push_back("Start"); }
    void Update() override {
        Log().push_back("Update");
        if (Time::frameCount() == 1) {
            StartRoutine(AfterAFrame());
            // Asked for at the time of frame 1, this is due at one and a half frames, so it cannot
            // run before frame 2.
            Invoke(&FrameMoments::Delayed, kFrame / 2);
        } else {
            // Destruction waits for the end of the frame, so the routine and the delayed call
            // still run before it.
            Destroy(gameObject());
        }
    }
    void OnDestroy() override { Log().push_back("OnDestroy"); }
    void Delayed() { Log().push_back("DelayedCall"); }

  private:
    Routine AfterAFrame() {
        co_await NextFrame();
        Log().push_back("Routine");
    }
};

TEST_F(CoreTest, OneFrameRunsItsMomentsInTheOrderOfItsPhases) {
    // The systems are added in an order that differs from the one expected, so the order of adding
    // cannot produce the right log.
    const std::pair<Phase, const char*> systemPhases[] = {
        {Phase::Effects, "Effects"}, {Phase::Services, "Services"},      {Phase::Tweens, "Tweens"},
        {Phase::Audio, "Audio"},     {Phase::InterfaceClicks, "Clicks"}, {Phase::Physics, "Physics"}};
    for (const auto& [phase, name] : systemPhases) world.AddSystem(std::make_shared<FramePhase>(phase, name));
    world.CreateObject("moments").AddComponent<FrameMoments>();
    Frames(1);
    Probe("late");  // made between frames: it starts on the next
    // Drops the first frame and the Awake and OnEnable of "late", leaving the second frame alone
    // in the log.
    Log().clear();
    // The callback stands in for drawing and shows where in the frame it is called.
    world.RunFrame(kFrame, [](World&) { Log().push_back("Draw"); });
    EXPECT_THAT(
        Log(), ElementsAre("late.Start@2", "Clicks", "Physics", "Audio", "Update", "late.Update@2", "Routine",
                           "DelayedCall", "Tweens", "Services", "Effects", "Draw", "OnDestroy"));
}

// ---- Destruction --------------------------------------------------------------------------------

struct DestroyCase {
    const char* name;
    bool immediate;
};

class Destruction : public CoreTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(Destruction, EndOfFrameKeepsTheObjectUntilTheFrameEndsImmediateDoesNot) {
    const bool immediate = GetParam().immediate;
    auto& target = world.CreateObject("Target");
    // A position other than zero, so one that is still held can be told from one that was reset.
    target.transform.localPosition = {3, 4, 0};
    // The middle entry refers to the target and must notice its end, while its neighbours stay
    // valid.
    std::vector<Ref<SceneObject>> list = {&world.CreateObject("Before"), &target,
                                          &world.CreateObject("After")};
    struct Seen {
        bool alive;
        bool found;
        Vector3 position;
    } seenByKiller{}, seenLaterInFrame{};
    // Takes the same three readings at both points: right after the call to destroy, and later in
    // the same frame.
    auto look = [&] {
        return Seen{target.IsAlive(), world.FindByPath("Target") != nullptr, target.transform.position()};
    };
    Probe("killer").onUpdate = [&](CoreProbe& self) {
        immediate ? DestroyImmediate(target) : Destroy(target);
        seenByKiller = look();
        self.onUpdate = nullptr;
    };
    // Made after "killer", so its update comes later in the same frame and sees what the
    // destruction left behind.
    Probe("later").onUpdate = [&](CoreProbe& self) {
        seenLaterInFrame = look();
        self.onUpdate = nullptr;
    };
    Frames(1);

    // Immediate destruction shows at once to the one who asked for it; the deferred kind leaves
    // the target alive.
    EXPECT_EQ(seenByKiller.alive, !immediate);
    EXPECT_EQ(seenLaterInFrame.found, !immediate);
    if (!immediate) {
        EXPECT_EQ(seenLaterInFrame.position, (Vector3{3, 4, 0}));
    }
    ASSERT_EQ(list.size(), 3u);  // the gone entry stays until a step drops it
    EXPECT_TRUE(list[0] && list[2]);
    // A gone entry keeps its place in the list but reads as empty: it is false in a condition and
    // equals nullptr.
    EXPECT_TRUE(list[1].IsGone());
    EXPECT_EQ(list[1], nullptr);
    EXPECT_EQ(world.FindByPath("Target"), nullptr);
    std::erase_if(list, [](const Ref<SceneObject>& r) { return !r; });
    EXPECT_EQ(list.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Core, Destruction,
                         ::testing::Values(DestroyCase{"AtTheEndOfTheFrame", false},
                                           DestroyCase{"AtOnce", true}),
                         CaseName());

TEST_F(CoreTest, DestroyingAnObjectTakesItsChildrenFirstWithTheirLastMoments) {
    auto& parent = Probe("parent");
    Probe("child", &parent.transform());
    Frames(1);
    // Leaves only the moments of the destruction in the log.
    Log().clear();
    DestroyImmediate(parent.gameObject());
    // The child gets both of its last moments before the parent gets its first, so a child's
    // OnDestroy runs while its parent has not yet been taken down.
    EXPECT_THAT(Log(), ElementsAre("child.OnDisable@1", "child.OnDestroy@1", "parent.OnDisable@1",
                                   "parent.OnDestroy@1"));
    EXPECT_TRUE(world.Roots().empty());
}

TEST_F(CoreTest, ActiveInHierarchyFollowsEverySwitchAndMoveAboveIt) {
    // The answer is kept between changes: each change anywhere above must still reach the grandchild.
    SceneObject& top = world.CreateObject("top");
    SceneObject& middle = world.CreateObject("middle", &top.transform);
    SceneObject& leaf = world.CreateObject("leaf", &middle.transform);
    // Stays out of the chain at first and is already inactive, so moving under it must switch the
    // leaf off without any SetActive call.
    SceneObject& off = world.CreateObject("off");
    off.SetActive(false);
    // Every step reads the answer after its change, so the next change always meets an answer
    // already kept and must replace it.
    const auto step = [&](const std::function<void()>& change, bool expected, const char* what) {
        change();
        EXPECT_EQ(leaf.activeInHierarchy(), expected) << what;
    };
    step([] {}, true, "all on");
    step([&] { top.SetActive(false); }, false, "grandparent off");
    step([&] { top.SetActive(true); }, true, "grandparent on again");
    step([&] { middle.transform.SetParent(&off.transform); }, false, "moved under an inactive object");
    step([&] { off.SetActive(true); }, true, "the new parent switched on");
    step([&] { off.SetActive(false); }, false, "and off");
    // The middle object is on itself, so without a parent nothing holds it back and the leaf is
    // active again.
    step([&] { middle.transform.SetParent(nullptr); }, true, "moved out to the top");
}

// ---- Routines and delayed calls under the time scale --------------------------------------------

class Waiter : public Component {
  public:
    bool scaledDone = false, realtimeDone = false, nextFrameDone = false;
    int updates = 0, calls = 0;
    // Three routines and one delayed call begin together, so their behaviour under the time scale
    // can be compared from one starting point.
    void Start() override {
        StartRoutine(Scaled());
        StartRoutine(Realtime());
        StartRoutine(Nested());
        Invoke(&Waiter::Call, 0.5);
    }
    void Update() override { ++updates; }
    void Call() { ++calls; }

  private:
    Routine Scaled() {
        co_await WaitForSeconds(0.5);
        scaledDone = true;
    }
    Routine Realtime() {
        co_await WaitForSecondsRealtime(0.5);
        realtimeDone = true;
    }
    Routine Nested() {
        // The next frame comes even at time scale 0, so the scaled wait inside begins at scaled
        // time 0 and ends together with the one started directly.
        co_await NextFrame();
        co_await Scaled();  // a routine awaiting another goes on when that one finishes
        nextFrameDone = true;
    }
};

TEST_F(CoreTest, AtTimeScaleZeroScaledWaitsStandStillRealTimeOnesGoOnAndEveryFrameRuns) {
    auto& w = world.CreateObject("w").AddComponent<Waiter>();
    Time::SetTimeScale(0);
    Frames(60);  // a whole real second
    // Updates follow frames and not time: 60 frames give 60 updates though scaled time stands
    // still.
    EXPECT_EQ(w.updates, 60);
    EXPECT_TRUE(w.realtimeDone);
    EXPECT_FALSE(w.scaledDone);
    EXPECT_FALSE(w.nextFrameDone);
    EXPECT_EQ(w.calls, 0);
    // Exactly zero, since a time scale of 0 adds nothing in any frame.
    EXPECT_EQ(world.time().time, 0.0);

    Time::SetTimeScale(1);
    // 29 frames are 0.483 s of scaled time, just short of the half second.
    Frames(29);
    EXPECT_FALSE(w.scaledDone);
    Frames(1);  // 30 frames of 1/60 s reach the half second
    EXPECT_TRUE(w.scaledDone);
    EXPECT_TRUE(w.nextFrameDone);
    EXPECT_EQ(w.calls, 1);
}

/// Waits half a real second from the moment it is asked to.
class LateRealtimeWaiter : public Component {
  public:
    bool done = false;
    // Called by the test and not from Start, so the wait can begin after the two clocks have moved
    // apart.
    void Begin() { StartRoutine(Wait()); }

  private:
    Routine Wait() {
        co_await WaitForSecondsRealtime(0.5);
        done = true;
    }
};

// A real-time wait counts from the real time it starts at, however far scaled time has fallen behind.
TEST_F(CoreTest, ARealTimeWaitStartedAfterTheClocksDriftedApartTakesItsFullTime) {
    auto& w = world.CreateObject("w").AddComponent<LateRealtimeWaiter>();
    Time::SetTimeScale(0);
    Frames(60);  // scaled time 0, real time 1 s
    // Counted from scaled time, the wait would be due at 0.5 s while real time is already at 1 s,
    // and it would end on the next frame.
    w.Begin();
    Frames(29);
    EXPECT_FALSE(w.done);
    Frames(1);
    EXPECT_TRUE(w.done);
}

/// Waits a given time from the moment it is asked to, on scaled or real time.
class Sleeper : public Component {
  public:
    // -1 means still asleep, a value the world's time does not take.
    double wokeAt = -1;
    void Begin(double seconds, bool realtime) { StartRoutine(Sleep(seconds, realtime)); }

  private:
    Routine Sleep(double seconds, bool realtime) {
        if (realtime)
            co_await WaitForSecondsRealtime(seconds);
        else
            co_await WaitForSeconds(seconds);
        // Scaled time is recorded for both kinds of wait. The scale stays at 1 in the test that
        // uses this, so both clocks advance alike.
        wokeAt = gameObject().world().time().time;
    }
};

// Frames with nothing due do not look through the waiting routines: a short wait begun while a long one
// is waiting, or once an earlier one has woken, still wakes on its frame.
TEST_F(CoreTest, EveryWaitWakesOnItsFrameWhateverElseIsWaiting) {
    for (const bool realtime : {false, true}) {
        auto& longer = world.CreateObject("long").AddComponent<Sleeper>();
        auto& first = world.CreateObject("first").AddComponent<Sleeper>();
        auto& later = world.CreateObject("later").AddComponent<Sleeper>();
        // Time has moved on when the second round begins, so wake times are measured from here.
        const double start = world.time().time;
        // 10 s is far beyond the 0.8 s each round runs, so this wait is pending throughout.
        longer.Begin(10, realtime);
        // Six frames are 0.1 s.
        Frames(6);
        first.Begin(0.25, realtime);  // due 0.35 s after the start
        // Brings the round to 0.6 s; `first` wakes at 0.35 s, on the 21st frame since the start.
        Frames(30);
        later.Begin(0.1, realtime);  // begun after `first` woke, due 0.7 s after the start
        // Ends the round at 0.8 s, past the last short wait.
        Frames(12);
        // The tolerance is far below a frame's 0.0167 s, so waking one frame early or late fails.
        EXPECT_NEAR(first.wokeAt - start, 0.35, 1e-9) << realtime;
        EXPECT_NEAR(later.wokeAt - start, 0.7, 1e-9) << realtime;
        EXPECT_EQ(longer.wokeAt, -1) << realtime;
        // Removes the long sleeper with its pending wait before the next round.
        world.Clear();
    }
}

TEST_F(CoreTest, AFrameCountsAtMostAThirdOfASecond) {
    // `measured` is what the frame is told, `counted` what it adds to unscaled time: 2 s is cut to
    // a third of a second and a negative time to 0.
    struct Case {
        double measured, counted;
    };
    Time::SetTimeScale(0.5f);
    for (const Case c :
         {Case{kFrame, kFrame}, Case{1.0 / 3.0, 1.0 / 3.0}, Case{2.0, 1.0 / 3.0}, Case{-1, 0}}) {
        const double before = world.time().unscaledTime;
        world.RunFrame(c.measured);
        EXPECT_DOUBLE_EQ(world.time().unscaledDeltaTime, c.counted) << c.measured;
        // The limit comes before the scale: 2 s counts as 1/3 and gives a scaled step of 1/6.
        EXPECT_DOUBLE_EQ(world.time().deltaTime, c.counted * 0.5) << c.measured;
        EXPECT_DOUBLE_EQ(world.time().unscaledTime - before, c.counted) << c.measured;
    }
}

TEST_F(CoreTest, RoutinesDieWithTheirComponentAndStopWhenTheObjectIsDeactivated) {
    auto& a = world.CreateObject("a").AddComponent<Waiter>();
    auto& b = world.CreateObject("b").AddComponent<Waiter>();
    // Runs Start on both, so each has routines and a delayed call waiting when its object is
    // switched off or destroyed.
    Frames(1);
    b.gameObject().SetActive(false);
    // The routines of `a` are still waiting here; the frames below must run without resuming them.
    DestroyImmediate(a.gameObject());
    b.gameObject().SetActive(true);
    // 40 frames are 0.67 s, enough for every half-second wait to end if it were still running.
    Frames(40);
    EXPECT_FALSE(b.scaledDone);  // stopped by the deactivation; Start does not run twice
    EXPECT_EQ(b.calls, 1);       // delayed calls are not routines: they survive deactivation
}

// What a routine's step throws leaves the frame like a throw from any other moment: not the end of the
// process, and a routine that awaited the failing one does not go on.
class Thrower : public Component {
  public:
    Ref<SceneObject> target;  // never set
    bool callerWentOn = false;
    void Start() override { StartRoutine(Outer()); }

    template <class V>
    void Fields(V& v) {
        // The name given here is the one the error message quotes.
        v("target", target);
    }

  private:
    Routine Outer() {
        co_await Inner();
        callerWentOn = true;
    }
    Routine Inner() {
        // Waiting a frame first makes the throw come from a resumed step and not from within
        // Start.
        co_await NextFrame();
        // Reaching through the empty reference is what throws.
        target->name = "reached";
    }
};
MUMBO_COMPONENT(Thrower);

TEST_F(CoreTest, AThrowInARoutineLeavesTheFrameNamingTheComponentAndItsEmptyField) {
    auto& t = world.CreateObject("Holder").AddComponent<Thrower>();
    // Start runs here and the routine gets as far as its wait; the next frame resumes it.
    Frames(1);
    try {
        Frames(1);
        FAIL() << "the step's throw did not leave the frame";
    } catch (const AssetError& e) {
        // The message reads from the outside in: object, component, field.
        EXPECT_STREQ(e.what(), "Holder: Thrower: field \"target\" was never set, or its object is gone");
    }
    // The world must go on after the throw, and the outer routine must stay where it was.
    Frames(3);
    EXPECT_FALSE(t.callerWentOn);
}

// Counts each member's calls apart, so merged or wrongly cancelled calls show up in the numbers.
class Caller : public Component {
  public:
    int a = 0, b = 0;
    void A() { ++a; }
    void B() { ++b; }
};

TEST_F(CoreTest, DelayedCallsAreNeverMergedAndCancelByMemberTouchesOnlyThatMember) {
    auto& c = world.CreateObject("c").AddComponent<Caller>();
    auto& other = world.CreateObject("other").AddComponent<Caller>();
    for (int i = 0; i < 3; ++i) c.Invoke(&Caller::A, 0.1);
    c.Invoke(&Caller::B, 0.1);
    other.Invoke(&Caller::B, 0.1);
    // 10 frames are 0.167 s, so everything due after 0.1 s has fired before the second round is
    // set up.
    Frames(10);
    EXPECT_EQ(c.a, 3);

    for (int i = 0; i < 3; ++i) c.Invoke(&Caller::A, 0.1);
    c.Invoke(&Caller::B, 0.1);
    other.Invoke(&Caller::B, 0.1);
    // Shows that the call was pending, so the later false comes from the cancelling.
    EXPECT_TRUE(c.IsInvoking(&Caller::B));
    c.CancelInvoke(&Caller::B);
    EXPECT_FALSE(c.IsInvoking(&Caller::B));
    Frames(10);
    EXPECT_EQ(c.a, 6);
    EXPECT_EQ(c.b, 1);      // only the first round's call
    EXPECT_EQ(other.b, 2);  // another component's calls of the same member go on
}

TEST_F(CoreTest, DelayedCallsFireInDueOrderTiesInTheOrderMade) {
    std::vector<std::string> order;
    // Notes which member was called; the list belongs to the test and is reached through the
    // pointer.
    class Recorder : public Component {
      public:
        std::vector<std::string>* out = nullptr;
        void Late() { out->push_back("late"); }
        void First() { out->push_back("first"); }
        void Second() { out->push_back("second"); }
    };
    auto& r = world.CreateObject("r").AddComponent<Recorder>();
    r.out = &order;
    r.Invoke(&Recorder::Late, 0.3);
    r.Invoke(&Recorder::First, 0.1);
    r.Invoke(&Recorder::Second, 0.1);
    // The frame is cut to a third of a second, which still passes 0.3, so all three calls fall due
    // in one frame. Only their due times, and for the two at 0.1 the order they were made in, can
    // then sort them.
    world.RunFrame(0.5);
    EXPECT_THAT(order, ElementsAre("first", "second", "late"));
}

// ---- Re-parenting -------------------------------------------------------------------------------

struct ParentCase {
    const char* name;
    Vector3 parentPosition;
    Vector3 parentScale;
    float parentRotation;
};

class Reparenting : public CoreTest, public ::testing::WithParamInterface<ParentCase> {};

// The tolerance covers float rounding from going through the parents' rotation and scale and back.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_P(Reparenting, KeepsTheWorldPlacement) {
    const ParentCase& c = GetParam();
    auto& grand = world.CreateObject("grand");
    // The grandparent is scaled and turned too, so the parent's local values differ from its world
    // ones and using the wrong set shows.
    grand.transform.localScale = {2, 2, 1};
    grand.transform.localRotation = 30;
    auto& parent = world.CreateObject("parent", &grand.transform);
    parent.transform.localPosition = c.parentPosition;
    parent.transform.localScale = c.parentScale;
    parent.transform.localRotation = c.parentRotation;
    auto& child = world.CreateObject("child");
    child.transform.localPosition = {5, -3, 0};
    child.transform.localScale = {1.5f, 1.5f, 1};
    child.transform.localRotation = 10;

    // By default the world placement stays, so the local values have to be worked out anew against
    // the parent.
    child.transform.SetParent(&parent.transform);
    ExpectNear(child.transform.position(), {5, -3, 0});
    EXPECT_NEAR(child.transform.rotation(), 10, 1e-4f);
    // Under a parent stretched more one way than the other, a turned child is skewed, which no
    // plain scale can express. The scale is compared only where both factors agree.
    if (c.parentScale.x == c.parentScale.y) ExpectNear(child.transform.lossyScale(), {1.5f, 1.5f, 1});
    EXPECT_EQ(parent.transform.childCount(), 1);

    // Without a parent, local and world values are the same, so this undoes the conversion.
    child.transform.SetParent(nullptr);
    ExpectNear(child.transform.position(), {5, -3, 0});
    EXPECT_NEAR(child.transform.rotation(), 10, 1e-4f);

    child.transform.SetParent(&parent.transform, /*worldPositionStays=*/false);
    // The child was a root at this position, so with the flag off these numbers stay and its place
    // in the world changes.
    ExpectNear(child.transform.localPosition, {5, -3, 0});  // kept as local values instead
}

INSTANTIATE_TEST_SUITE_P(Core, Reparenting,
                         ::testing::Values(ParentCase{"Moved", {1, 2, 0}, {1, 1, 1}, 0},
                                           ParentCase{"ScaledAndRotated", {-4, 7, 0}, {3, 3, 1}, 90},
                                           ParentCase{"Shrunk", {0.5f, 0, 0}, {0.25f, 0.25f, 1}, -45},
                                           ParentCase{"StretchedOneWay", {2, 0, 0}, {2, 0.5f, 1}, 0}),
                         CaseName());

// ---- World figures in one walk ------------------------------------------------------------------

struct DepthCase {
    const char* name;
    int levels;  // the object and its ancestors
};

class OneWalk : public CoreTest, public ::testing::WithParamInterface<DepthCase> {
  public:
    // A chain of turned, stretched and moved levels, none of them simple, with the figures of level k
    // varied by k; two such chains are built alike, bit for bit.
    Transform& Chain(const char* name) {
        Transform* t = nullptr;
        // At least one level is needed, since the deepest transform is dereferenced at the end.
        for (int k = 0; k < GetParam().levels; ++k) {
            auto& o = world.CreateObject(name + std::to_string(k), t);
            o.transform.localPosition = {0.3f * k - 1.7f, 2.1f - 0.7f * k, 0.1f * k};
            // Every third level has a rotation of negative zero, which only a comparison of bits
            // tells from plain zero. Level 2 gets 17.5 * 2 - 40 = -5.
            o.transform.localRotation = k % 3 == 0 ? -0.0f : 17.5f * k - 40;
            // Some levels have an x scale of exactly 1 and some a z scale of 0, so a shortcut for
            // such values must still give the same bits. Level 2 gets 1.04, 1.2 and 0.
            o.transform.localScale = {k % 4 == 1 ? 1.0f : 0.9f + 0.07f * k, 1.3f - 0.05f * k,
                                      k % 5 == 2 ? 0.0f : 1};
            t = &o.transform;
        }
        return *t;
    }
};

// Comparing floats with == takes 0 and -0 as equal and NaN as unequal to itself; comparing bits
// does neither.
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

void ExpectSameBits(Vector3 a, Vector3 b) {
    EXPECT_EQ(Bits(a.x), Bits(b.x));
    EXPECT_EQ(Bits(a.y), Bits(b.y));
    EXPECT_EQ(Bits(a.z), Bits(b.z));
}

TEST_P(OneWalk, PoseIsEachFigureToTheBit) {
    const Transform& t = Chain("t");
    // All figures come from one call and must equal those asked for singly, so even a different
    // order of float operations can fail here.
    const Transform::Pose pose = t.pose();
    ExpectSameBits(pose.position, t.position());
    EXPECT_EQ(Bits(pose.rotation), Bits(t.rotation()));
    ExpectSameBits(pose.lossyScale, t.lossyScale());
}

TEST_P(OneWalk, MoveToIsSetPositionAndTheReadBack) {
    // Two chains with equal numbers, because moving one changes it and the other has to start from
    // the same state.
    Transform& moved = Chain("moved");
    Transform& set = Chain("set");
    const Vector3 to{4.37f, -2.91f, 0.5f};
    const Vector3 answer = moved.MoveTo(to);
    set.SetPosition(to);
    ExpectSameBits(moved.localPosition, set.localPosition);
    // The answer is compared with the position read back and not with the target, since rounding
    // and the zero z scales can keep the object from landing exactly on it.
    ExpectSameBits(answer, set.position());
}

// One level is a root; sixteen fill the walk's list; beyond that the figures come one at a time.
INSTANTIATE_TEST_SUITE_P(Core, OneWalk,
                         ::testing::Values(DepthCase{"Root", 1}, DepthCase{"FourLevels", 4},
                                           DepthCase{"Sixteen", 16}, DepthCase{"Seventeen", 17},
                                           DepthCase{"Thirty", 30}),
                         CaseName());

// ---- Scenes -------------------------------------------------------------------------------------

/// Counts the scene loader's warming calls, with the frame each came in.
class CoreWarmed : public Component {
  public:
    std::string Sprite;
    template <class V>
    void Fields(V& v) {
        v("Sprite", Sprite);
    }
};
MUMBO_COMPONENT(CoreWarmed);

// Filled by the warmer below and cleared in SetUp, because it outlives each test.
std::vector<long long>& WarmFrames() {
    static std::vector<long long> frames;
    return frames;
}
// Ignores the fields it is given; only the number of calls and their frames matter.
MUMBO_ASSET_WARMER("CoreWarmed", [](const nlohmann::json&) { WarmFrames().push_back(Time::frameCount()); });

class SceneSwitching : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        WarmFrames().clear();
        tests::TempFolder::Write(folder / "old.json", R"({"objects": [{"name": "Old"}]})");
        std::string many;
        // Ten components with sprites "s0" to "s9", so there are ten separate things to warm and
        // the work can be spread out.
        for (int i = 0; i < 10; ++i)
            many += std::string(i ? "," : "") + R"({"type": "CoreWarmed", "fields": {"Sprite": "s)" +
                    std::to_string(i) + R"("}})";
        // The probe comes last in the list, so its moments end the log when the scene is made.
        tests::TempFolder::Write(folder / "new.json",
                                 R"({"objects": [{"name": "New", "components": [)" + many +
                                     R"(, {"type": "CoreProbe", "fields": {"label": "n"}}]}]})");
        RegisterSceneFiles(world, folder.Path());
        InstallSceneFiles(world);
        // Loading is only a request; the frame that follows carries it out. Tests built on this
        // fixture therefore begin after frame 1.
        SceneManager::LoadScene("old");
        Frames(1);
        keeper = &world.CreateObject("Keeper");
        // Without this the object would go with the old scene at the next switch.
        DontDestroyOnLoad(*keeper);
    }
    tests::TempFolder folder;
    SceneObject* keeper = nullptr;
};

TEST_F(SceneSwitching, LoadTakesEffectAtTheEndOfTheFrameAndKeepsSurvivors) {
    ASSERT_NE(world.FindByPath("Old"), nullptr);
    bool oldSeenAfterRequest = false;
    // The loader itself is not marked to survive, so it must be gone after the switch it asked
    // for.
    Probe("loader").onUpdate = [&](CoreProbe& self) {
        SceneManager::LoadScene("new");
        oldSeenAfterRequest = world.FindByPath("Old") != nullptr;
        self.onUpdate = nullptr;
    };
    Frames(1);
    // The old scene stays for the rest of the frame, so code after the request can still use it.
    EXPECT_TRUE(oldSeenAfterRequest);
    EXPECT_EQ(world.FindByPath("Old"), nullptr);
    EXPECT_EQ(world.FindByPath("loader"), nullptr);
    EXPECT_NE(world.FindByPath("New"), nullptr);
    EXPECT_TRUE(keeper->IsAlive());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "new");
    // The new scene is made at the end of frame 2: its components wake in that frame and get their
    // first update in frame 3.
    EXPECT_EQ(Log().back(), "n.OnEnable@2");
    Frames(1);
    EXPECT_EQ(Log().back(), "n.Update@3");
}

TEST_F(SceneSwitching, HeldBackgroundLoadWorksOverFramesStopsAtNineTenthsAndSwitchesWhenAllowed) {
    auto op = SceneManager::LoadSceneAsync("new");
    // Holds the finished load back, so its waiting state can be looked at.
    op->allowSceneActivation = false;
    int framesToReady = 0;
    std::vector<float> progress;
    // The limit of 100 frames keeps a stalled load from hanging the test.
    while (op->progress < 0.9f && framesToReady < 100) {
        Frames(1);
        ++framesToReady;
        progress.push_back(op->progress);
    }
    // More frames must change nothing while the switch is held: progress stays at 0.9 and the old
    // scene stays in place.
    Frames(5);
    EXPECT_GE(framesToReady, 3);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    // Progress may pause but must not go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(WarmFrames().size(), 10u);
    EXPECT_GE(WarmFrames().back() - WarmFrames().front(), 1);  // warming was spread over frames
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(world.FindByPath("Old"), nullptr);
    EXPECT_EQ(world.FindByPath("New"), nullptr);

    bool oldSeenWhenAllowed = false;
    // Allowing the switch during an update does not make it happen there; it comes at the end of
    // the same frame, so the old scene is still found here.
    Probe("allower").onUpdate = [&](CoreProbe& self) {
        op->allowSceneActivation = true;
        oldSeenWhenAllowed = world.FindByPath("Old") != nullptr;
        self.onUpdate = nullptr;
    };
    Frames(1);
    EXPECT_TRUE(oldSeenWhenAllowed);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(world.FindByPath("Old"), nullptr);
    EXPECT_NE(world.FindByPath("New"), nullptr);
    EXPECT_TRUE(keeper->IsAlive());
}

TEST_F(SceneSwitching, ScenesAreRegisteredAfterTheBuildListByName) {
    const auto& s = world.scenes();
    // The first three places belong to the build list, so the files found in the folder start at
    // index 3.
    ASSERT_NE(s.Find(0), nullptr);
    EXPECT_EQ(s.Find(0)->name, "0_Intro");
    EXPECT_EQ(s.Find(2)->name, "2_Game");
    EXPECT_EQ(s.Find(3)->name, "new");  // found files follow, sorted by name
    EXPECT_EQ(s.Find(4)->name, "old");
    // An unknown name fails at the request, before any frame runs.
    EXPECT_THROW(SceneManager::LoadScene("missing"), std::out_of_range);
    SceneManager::LoadScene(0);  // listed but not written yet: only loading it fails
    // The request for a listed scene is accepted, and the error comes out of the frame that tries
    // to load it.
    EXPECT_THROW(Frames(1), AssetError);
}

// ---- Component searches -------------------------------------------------------------------------

class Marker : public Component {
  public:
    std::string id;
};

class Searches : public CoreTest {
  protected:
    // root(m:root) -> a(m:a) -> a1(m:a1); root -> b(inactive, m:b) -> b1(m:b1); root -> c(m:c, m:c2)
    void SetUp() override {
        CoreTest::SetUp();
        root = &Mark(world.CreateObject("root"), "root");
        auto& a = Mark(world.CreateObject("a", &root->transform), "a");
        Mark(world.CreateObject("a1", &a.transform), "a1");
        auto& b = Mark(world.CreateObject("b", &root->transform), "b");
        Mark(world.CreateObject("b1", &b.transform), "b1");
        // Switched off after its child was made: b1 stays on itself but is inactive through its
        // parent, so both drop out of ordinary searches.
        b.SetActive(false);
        auto& c = Mark(world.CreateObject("c", &root->transform), "c");
        // A second component of the same type on one object, to tell searches that return every
        // match from those that stop at the first.
        c.AddComponent<Marker>().id = "c2";
    }
    // Returns the object it was given, so creating and marking fit in one expression.
    SceneObject& Mark(SceneObject& o, const std::string& id) {
        o.AddComponent<Marker>().id = id;
        return o;
    }
    static std::vector<std::string> Ids(const std::vector<Marker*>& found) {
        std::vector<std::string> ids;
        for (Marker* m : found) ids.push_back(m->id);
        return ids;
    }
    SceneObject* root = nullptr;
};

TEST_F(Searches, ChildrenInOrderWithInactiveSkippedUnlessAsked) {
    // The search starts with the object itself and goes down each branch before the next one; an
    // inactive object takes its whole branch with it.
    EXPECT_THAT(Ids(root->GetComponentsInChildren<Marker>()), ElementsAre("root", "a", "a1", "c", "c2"));
    EXPECT_THAT(Ids(root->GetComponentsInChildren<Marker>(true)),
                ElementsAre("root", "a", "a1", "b", "b1", "c", "c2"));
    // Starting from an inactive object, not even its own component is found unless inactive ones
    // are asked for.
    EXPECT_EQ(world.FindByPath("root/b")->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(world.FindByPath("root/b")->GetComponentInChildren<Marker>(true)->id, "b");
    // The search upwards also begins with the object itself.
    EXPECT_EQ(world.FindByPath("root/a/a1")->GetComponentInParent<Marker>()->id, "a1");
    EXPECT_THAT(Ids(world.FindObjectsOfType<Marker>()), ElementsAre("root", "a", "a1", "c", "c2"));
    // Components of one object come in the order they were added.
    EXPECT_EQ(Ids(world.FindByPath("root/c")->GetComponents<Marker>()),
              (std::vector<std::string>{"c", "c2"}));
}

TEST_F(Searches, ParentSearchClimbsPastObjectsWithoutOne) {
    // Neither new object has a marker, so the search has to pass two levels before it finds one.
    auto& bare = world.CreateObject("bare", &world.FindByPath("root/a")->transform);
    auto& leaf = world.CreateObject("leaf", &bare.transform);
    EXPECT_EQ(leaf.GetComponentInParent<Marker>()->id, "a");
    EXPECT_EQ(leaf.GetComponent<Marker>(), nullptr);
    // Removes the component but leaves its object in place, so the same search must now climb past
    // "a" to the root.
    world.DestroyImmediate(*world.FindByPath("root/a")->GetComponent<Marker>());
    EXPECT_EQ(leaf.GetComponentInParent<Marker>()->id, "root");
}

}  // namespace
}  // namespace platform
