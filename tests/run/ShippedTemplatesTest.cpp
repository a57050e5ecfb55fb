/*
 * Loads templates by name through the real loader, then instantiates the ball inside a stage and
 * inspects its live components. The first test asks just that loading doesn't throw; the second
 * reads the controller, body, collider, sprite and animator as they stand right after Instantiate,
 * with no frame stepped in between.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/data/Template.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Animator.h"
#include "run/RunStage.h"

namespace {

using namespace run_stage;

TEST(ShippedTemplates, TheRunsTemplatesLoad) {
    for (const char* name : {"Ball", "MainCamera", "BingoSensor", "GameInterface"}) {
        // Puts the template's name into a failure message, since the loop carries on after one
        // fails.
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(Template::Load(name));
    }
}

TEST(ShippedTemplates, TheBallHangsWithItsColliderOffAndKnowsEveryStateItPlays) {
    RunStage s;  // the sound hub and the player record the ball reaches
    SceneObject& ball = Instantiate(Template::Load("Ball"));
    auto* controller = ball.GetComponent<run::MainBall>();
    // Must be an ASSERT: the lines below dereference controller.
    ASSERT_TRUE(controller);
    EXPECT_EQ(run::MainBall::instance.Get(), controller);
    EXPECT_FLOAT_EQ(ball.GetComponent<Rigidbody2D>()->gravityScale, 0);
    EXPECT_GT(FieldsOf(*controller)["startGravity"].get<float>(), 0) << "it must fall once armed";
    EXPECT_FALSE(ball.GetComponent<CircleCollider2D>()->enabled());
    EXPECT_EQ(ball.transform.localScale, Vector3::Uniform(0.5f));
    EXPECT_TRUE(controller->Img->GetComponent<SpriteRenderer>()->sprite.valid());

    const auto* animator = ball.GetComponent<Animator>();
    for (const std::string state : {"PlayerTap", "PlayerDown", "PlayerDie", "PlayerUp"}) {
        // A linear search by exact name; with EXPECT, one run reports each missing state.
        bool found = false;
        for (const auto& st : animator->states) found = found || st.name == state;
        EXPECT_TRUE(found) << state;
    }
}

}  // namespace
