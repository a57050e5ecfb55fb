#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {

// The step profile is Box2D's only use of its clock: reading 0 after a step of many islands shows the
// library's own calls reach our clock, not the system's.
TEST(StepClock, BoxStepsReadNoClock) {
    b2World world(b2Vec2(0, -10));
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    for (int i = 0; i < 500; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(static_cast<float>(i) * 2, 0);
        world.CreateBody(&def)->CreateFixture(&circle, 1);
    }
    for (int i = 0; i < 10; ++i) world.Step(1.0f / 60, 8, 3);
    EXPECT_EQ(world.GetProfile().step, 0);
    EXPECT_EQ(world.GetProfile().solve, 0);
    EXPECT_LT(world.GetBodyList()->GetPosition().y, 0) << "the bodies did fall: the step itself ran";
}

}  // namespace
