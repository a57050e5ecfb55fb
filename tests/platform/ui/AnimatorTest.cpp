/*
 * Builds an Animator from JSON recipes and checks how its states play. Each test's recipe goes
 * through the same path as a scene file: it is parsed, checked as a blueprint and built into a
 * ball with one child. The test then plays a state or sets a flag, runs frames, and reads what the
 * steps did to transforms, component fields and bound methods. A TweenSystem is added to the world
 * before anything is built. The last test sends faulty recipes down the same path and expects an
 * error that says where the fault is.
 */
#include "platform/ui/Animator.h"

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneFile.h"
#include "platform/tween/TweenSystem.h"

namespace platform {
namespace {

using nlohmann::json;

// Reached through its designer fields and its bound methods, as a sprite renderer or a game component is.
struct AnimatorProbe : Component {
    Color color;
    float glow = 0;
    int hits = 0;
    std::vector<int> arguments;
    void Hit() { ++hits; }
    void HitWith(int n) { arguments.push_back(n); }
    // The strings given to the visitor are the names that recipes use in "property". Hits and
    // arguments are not offered here, so they change only through the bound methods.
    template <class V>
    void Fields(V& v) {
        v("color", color);
        v("glow", glow);
    }
    template <class V>
    static void Methods(V& v) {
        // A "call" step finds its method by this string. HitWith takes a number, which the step
        // supplies as "argument".
        v("Hit", &AnimatorProbe::Hit);
        v("HitWith", &AnimatorProbe::HitWith);
    }
};
MUMBO_COMPONENT(AnimatorProbe);

// Offers its colour under its own name instead.
struct AnimatorHooked : Component, IAnimatable {
    Color tint;
    // Returning false for an unknown name leaves the value untouched and tells the caller that
    // this component has no such property.
    bool GetAnimatedColor(std::string_view property, Color& value) const override {
        if (property != "tint") return false;
        value = tint;
        return true;
    }
    bool SetAnimatedColor(std::string_view property, Color value) override {
        if (property != "tint") return false;
        tint = value;
        return true;
    }
};
MUMBO_COMPONENT(AnimatorHooked);

class AnimatorTest : public ::testing::Test {
  protected:
    AnimatorTest() { world.AddSystem(std::make_shared<TweenSystem>()); }

    /// A ball with a visual child "Img"; the animator and a probe sit on the ball, a probe on the child.
    static json Scene(const json& animator) {
        // In these nested braces a list made up only of pairs that start with a string becomes a
        // JSON object, and other lists become arrays. Adding or dropping one level of braces
        // therefore changes the shape of the scene.
        return {{"objects",
                 {{{"name", "Ball"},
                   {"components",
                    {{{"type", "Animator"}, {"fields", animator}},
                     {{"type", "AnimatorProbe"}},
                     {{"type", "AnimatorHooked"}}}},
                   {"children", {{{"name", "Img"}, {"components", {{{"type", "AnimatorProbe"}}}}}}}}}}};
    }

    Animator& Build(const json& animator) {
        const auto blueprint = ParseScene(Scene(animator), "test.json");
        // Runs before anything is built, so a recipe that fails the check leaves no half-made
        // objects in the world.
        CheckBlueprint(*blueprint);
        // The scene has a single root, so the first object is the ball. The child is then looked
        // up by name for the tests to use.
        ball = BuildBlueprint(world, *blueprint).front();
        img = &ball->transform.Find("Img")->gameObject();
        return *ball->GetComponent<Animator>();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame(1.0 / 60);
    }

    World world;
    SceneObject* ball = nullptr;
    SceneObject* img = nullptr;
};

TEST_F(AnimatorTest, PlayRunsAOneShotRecipeToItsEnd) {
    Animator& anim = Build(json::parse(R"({"states": [{"name": "PlayerDie", "steps": [
        {"do": "scale", "target": "Img", "to": [0, 0], "duration": 0.3, "ease": "InBack"},
        {"do": "alpha", "target": "Img", "to": 0, "duration": 0.3},
        {"do": "active", "target": "Img", "to": false, "delay": 0.3},
        {"do": "move", "to": [0, 1], "relative": true, "duration": 0.2, "ease": "Linear"},
        {"do": "float", "component": "AnimatorProbe", "property": "glow", "to": 0.5, "duration": 0.1},
        {"do": "call", "component": "AnimatorProbe", "method": "Hit", "delay": 0.1},
        {"do": "call", "method": "HitWith", "argument": 7, "delay": 0.2}]}]})"));
    auto& probe = *ball->GetComponent<AnimatorProbe>();
    // Away from the origin, so that the relative move by (0, 1) must end at y = 4 with x and z
    // kept.
    ball->transform.localPosition = {2, 3, -1};

    anim.Play("PlayerDie");
    EXPECT_EQ(anim.CurrentState(), "PlayerDie");
    EXPECT_EQ(tween::Kill(img->transform), 0)
        << "game code killing a transform's tweens leaves recipes alone";
    // Six frames are 0.1 seconds, just the delay of the Hit step. The step that hides the child
    // waits until 0.3 and must not have run yet.
    Frames(6);
    EXPECT_EQ(probe.hits, 1);
    EXPECT_TRUE(img->activeSelf());
    EXPECT_TRUE(anim.IsPlaying());
    // Brings the total to 18 frames, or 0.3 seconds, where the longest steps end. The child is
    // scaled and faded out by the time it is switched off.
    Frames(12);
    // The recipe gives only two numbers for the scale, so z keeps its 1.
    EXPECT_EQ(img->transform.localScale, Vector3(0, 0, 1));
    EXPECT_EQ(img->GetComponent<AnimatorProbe>()->color.a, 0.0f);
    EXPECT_FALSE(img->activeSelf());
    EXPECT_EQ(ball->transform.localPosition, Vector3(2, 4, -1));
    EXPECT_EQ(probe.glow, 0.5f);
    EXPECT_EQ(probe.arguments, std::vector<int>{7});
    EXPECT_FALSE(anim.IsPlaying());

    anim.Play("PlayerDie");  // the current state: nothing starts again
    Frames(30);
    EXPECT_EQ(probe.hits, 1);
    EXPECT_EQ(ball->transform.localPosition, Vector3(2, 4, -1));
}

TEST_F(AnimatorTest, FlagsAndFinishedStatesDriveTransitions) {
    Animator& anim = Build(json::parse(R"({"default": "Idle",
        "states": [
          {"name": "Idle", "steps": [{"do": "color", "component": "AnimatorHooked", "property": "tint",
                                       "to": [1, 1, 1], "duration": 0.1}]},
          {"name": "Highlight", "steps": [{"do": "color", "property": "tint", "to": "#ff0000", "duration": 0.2}]},
          {"name": "Tap", "steps": [{"do": "call", "method": "Hit"}, {"do": "scale", "to": 1.5, "duration": 0.1}]}],
        "transitions": [
          {"from": "Idle", "to": "Highlight", "when": {"Glow": true}},
          {"from": "Highlight", "to": "Idle", "when": {"Glow": false}},
          {"from": "Tap", "to": "Idle"}]})"));
    // The Highlight step names no component, so its "tint" has to be found among those on the
    // ball. Only the hooked one answers to that name.
    auto& tint = ball->GetComponent<AnimatorHooked>()->tint;
    auto& probe = *ball->GetComponent<AnimatorProbe>();
    EXPECT_EQ(anim.CurrentState(), "Idle");

    anim.SetBool("Glow", true);
    EXPECT_TRUE(anim.GetBool("Glow"));
    // A flag that was never set reads as false.
    EXPECT_FALSE(anim.GetBool("Never set"));
    Frames(1);
    EXPECT_EQ(anim.CurrentState(), "Highlight");
    Frames(12);
    EXPECT_EQ(tint, (Color{1, 0, 0, 1}));
    // The state's steps are long over, but its way out asks for Glow to be false, so finishing
    // alone does not leave it.
    Frames(30);
    EXPECT_EQ(anim.CurrentState(), "Highlight") << "a transition waits for its flags";

    anim.SetBool("Glow", false);
    Frames(1);
    EXPECT_EQ(anim.CurrentState(), "Idle");

    // A one-shot state with a way out plays again on every call.
    for (int tap = 1; tap <= 2; ++tap) {
        // Tap's transition has no flags, so it is taken once the 6 frames of its scale are done.
        // Eight frames a round leave time to return to Idle, and the hit count shows that the
        // steps ran anew.
        anim.Play("Tap");
        Frames(2);
        EXPECT_EQ(probe.hits, tap);
        Frames(6);
        EXPECT_EQ(anim.CurrentState(), "Idle");
    }
}

TEST_F(AnimatorTest, ALoopingStateKeepsCyclingUntilItsObjectIsDisabled) {
    Animator& anim =
        Build(json::parse(R"({"default": "Pulse", "states": [{"name": "Pulse", "loop": true, "steps": [
        {"do": "scale", "to": 1.2, "duration": 0.25, "ease": "Linear"},
        {"do": "scale", "to": 1, "duration": 0.25, "delay": 0.25, "ease": "Linear"}]}]})"));
    Transform& t = ball->transform;
    // A quarter is 0.25 seconds, or 15 frames. After 6 of them 0.4 of the way is done: 1 + 0.2 *
    // 0.4 = 1.08 going up and 1.2 - 0.08 = 1.12 coming down. Eight quarters take the loop round
    // four times.
    for (int quarter = 1; quarter <= 8; ++quarter) {
        const bool rising = quarter % 2;
        Frames(6);
        EXPECT_NEAR(t.localScale.x, rising ? 1.08f : 1.12f, 1e-4) << "within quarter " << quarter;
        Frames(9);
        EXPECT_NEAR(t.localScale.x, rising ? 1.2f : 1.0f, 1e-4) << "after quarter " << quarter;
    }
    // Stops part of the way up, at about 1.09, so that the held scale differs from both ends of
    // the pulse.
    Frames(7);
    EXPECT_TRUE(anim.IsPlaying());
    const Vector3 held = t.localScale;

    ball->SetActive(false);
    Frames(20);
    EXPECT_EQ(t.localScale, held);
    ball->SetActive(true);  // back to the default state, from where things stand
    EXPECT_EQ(anim.CurrentState(), "Pulse");
    // The first step starts from the held scale, not from 1, and still reaches 1.2 in its usual 15
    // frames.
    Frames(15);
    EXPECT_NEAR(t.localScale.x, 1.2f, 1e-4);
}

TEST_F(AnimatorTest, AnUnknownStateIsNotedOnceAndIgnored) {
    Animator& anim = Build(json::parse(R"({"default": "Idle", "states": [{"name": "Idle", "steps": []}]})"));
    // Capturing starts after the build, so only what the two Play calls and the frames write is
    // examined.
    testing::internal::CaptureStderr();
    anim.Play("PlayrTap");
    anim.Play("PlayrTap");
    Frames(2);
    const std::string noted = testing::internal::GetCapturedStderr();
    EXPECT_EQ(anim.CurrentState(), "Idle");
    EXPECT_NE(noted.find("Ball"), std::string::npos);
    const auto first = noted.find("\"PlayrTap\"");
    ASSERT_NE(first, std::string::npos);
    // Searching again from just past the first match finds any second mention, which is how a
    // repeated note would be caught.
    EXPECT_EQ(noted.find("\"PlayrTap\"", first + 1), std::string::npos);
}

TEST_F(AnimatorTest, MalformedRecipesNameTheFileObjectAndField) {
    // Wraps the given steps in a single state called "A", so most cases hold nothing but the
    // faulty step.
    auto state = [](const char* steps) {
        return json::parse(std::string(R"({"states": [{"name": "A", "steps": [)") + steps + "]}]}");
    };
    // Each text is only a fragment of the message. Field paths such as "states[0]" count from 0,
    // while "step 1" and "transition 1" count from 1.
    const struct {
        json fields;
        const char* says;
    } cases[] = {
        {state(R"({"do": "jump"})"), R"(field "states[0]": state "A", step 1: "do" is "jump")"},
        {state(R"({"do": "move", "to": [0, 1], "ease": "OutQuadd"})"),
         R"(step 1: no ease called "OutQuadd")"},
        {state(R"({"do": "move", "to": [0, 1]}, {"do": "scale", "to": "big"})"),
         R"(step 2: "to" must be a number)"},
        {state(R"({"do": "move", "to": [0, 1], "durtion": 1})"),
         R"(field "states[0].steps[0].durtion": no such field)"},
        {state(R"({"do": "move", "to": [0, 1], "duration": "fast"})"),
         R"(field "states[0].steps[0].duration": expected)"},
        {state(R"({"do": "rotate", "to": 90, "duration": -1})"),
         "expected a time in seconds from 0 to 3600, not -1"},
        {state(R"({"do": "alpha", "to": 0, "component": "Ghost"})"), R"(no component type "Ghost")"},
        {state(R"({"do": "alpha", "to": 2})"), R"(step 1: "to": expected a fraction from 0 to 1, not 2)"},
        {state(R"({"do": "move", "to": [0, 1e30]})"), R"("to": expected a position from -100000 to)"},
        {state(R"({"do": "call", "component": "AnimatorProbe", "method": "Vanish"})"),
         R"(no bound method "Vanish")"},
        {state(R"({"do": "scale", "target": "Imgg", "to": 1})"), R"(state "A", step 1: no child "Imgg")"},
        {json::parse(
             R"({"states": [{"name": "A", "loop": true, "steps": [{"do": "call", "method": "Hit"}]}]})"),
         "loops, but its steps take no time"},
        {json::parse(R"({"states": [{"name": "A"}, {"name": "A"}]})"), R"(two states are called "A")"},
        {json::parse(R"({"default": "Idel", "states": [{"name": "Idle"}]})"),
         R"(field "default": no state "Idel")"},
        {json::parse(
             R"({"states": [{"name": "Idle"}], "transitions": [{"from": "Idle", "to": "Highlite"}]})"),
         R"(field "transitions": transition 1 goes to "Highlite")"},
        {json::parse(
             R"({"states": [{"name": "Idle"}], "transitions": [{"to": "Idle", "when": {"Glow": 1}}]})"),
         R"(field "transitions[0].when": flag "Glow" must be true or false)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        try {
            Build(c.fields);
            // Reached only when nothing was thrown. It marks the failure without stopping, so the
            // remaining recipes are still tried.
            ADD_FAILURE() << "accepted " << c.fields.dump();
        } catch (const AssetError& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the message opens with the file and the object.
            EXPECT_EQ(message.rfind("test.json: Ball", 0), 0u) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
    // After every refusal the world must still be empty, which shows that no recipe was partly
    // built.
    EXPECT_TRUE(world.Roots().empty());
}

}  // namespace
}  // namespace platform
