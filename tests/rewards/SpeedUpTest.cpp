/*
 * Checks a pickup that swings sideways by itself and, once the ball has touched it, lights the
 * ball's lamp, plays a sound, shows its trail and rises. When it then meets the sensor above the
 * camera, the board is highlighted and the pickup removed; an untouched pickup passes the sensor
 * without effect. Contacts are handed straight to the trigger handler, so the order of touches is
 * set by the test and not by physics.
 */
#include "rewards/SpeedUp.h"

#include <gtest/gtest.h>

#include "platform/base/Random.h"
#include "rewards/BingoCollider.h"
#include "run/RunStage.h"

namespace {

using namespace run_stage;

/// A pickup beside the ball's start, and the lucky board's sensor with the board's controller.
class PowerUp : public ::testing::Test {
  protected:
    void SetUp() override {
        Random::Seed(7);
        pickupObject.transform.SetPosition({-2, 20, 0});
        trail.transform.SetParent(&pickupObject.transform);
        pickup = &pickupObject.AddComponent<rewards::SpeedUp>();
        pickup->trail = &trail;

        sensorObject.tag = "Bingo";
        // The height and depth are placeholders that the sensor replaces; only x should survive.
        sensorObject.transform.SetPosition({3, 0, 5});
        board = &boardObject.AddComponent<Animator>();
        board->states = {AnimatorState{"Idle", false, {}}, AnimatorState{"LuckyHighlight", false, {}}};
        sensor = &sensorObject.AddComponent<rewards::BingoCollider>();
        sensor->bingoboard = board;
        // Gives the components frames to start and the sensor time to take its place before a test
        // reads positions.
        s.Frames(2);
    }
    Vector3 At() const { return pickupObject.transform.position(); }

    // Must stay the first member, because the references below are initialised from its world.
    // Without gravity the ball does not fall away during the test.
    RunStage s{{.gravity = 0}};
    SceneObject& pickupObject = s.world.CreateObject("PowerUp");
    SceneObject& trail = s.world.CreateObject("Trail");
    SceneObject& sensorObject = s.world.CreateObject("Sensor");
    SceneObject& boardObject = s.world.CreateObject("Board");
    rewards::SpeedUp* pickup = nullptr;
    rewards::BingoCollider* sensor = nullptr;
    Animator* board = nullptr;
};

TEST_F(PowerUp, TheSensorHoversTwoUnitsAboveTheCamera) {
    // x stays at the 3 given in SetUp, while y follows the camera's height plus 2 and z goes from
    // 5 to 0.
    EXPECT_EQ(sensorObject.transform.position(), (Vector3{3, kStartHeight + 2, 0}));
}

TEST_F(PowerUp, AnUntouchedPickupPassesTheSensor) {
    const float y = At().y;
    // A Ref turns false once its object is destroyed, so it shows whether the pickup survived
    // without touching a dead object.
    Ref<SceneObject> still = &pickupObject;
    pickup->OnTriggerEnter2D(sensorObject);
    s.Seconds(1);
    ASSERT_TRUE(still);
    EXPECT_FLOAT_EQ(At().y, y);
    EXPECT_FALSE(trail.activeSelf());
    EXPECT_NE(board->CurrentState(), "LuckyHighlight");
    ASSERT_TRUE(still);
}

TEST_F(PowerUp, TouchedItLightsTheBallRisesSwingingAndHighlightsTheBoard) {
    const Vector3 before = At();
    pickup->OnTriggerEnter2D(*s.ballObject);
    EXPECT_TRUE(s.lamp->isEmitting());
    EXPECT_TRUE(s.Plays(*s.powerup));

    s.Seconds(1);
    EXPECT_NEAR(At().y, before.y + 2, 1e-3) << "2 units a second";
    EXPECT_GT(At().x, before.x) << "still swinging";
    EXPECT_TRUE(trail.activeSelf());

    // Lamp and sound are switched off first, so finding them on again can only come from the
    // second touch.
    s.lamp->Stop();
    s.lamp->Clear();
    s.powerup->Stop();
    pickup->OnTriggerEnter2D(*s.ballObject);
    EXPECT_TRUE(s.lamp->isEmitting()) << "every touch replays the lamp";
    EXPECT_TRUE(s.Plays(*s.powerup)) << "and the sound";

    Ref<SceneObject> gone = &pickupObject;
    pickup->OnTriggerEnter2D(sensorObject);
    EXPECT_EQ(board->CurrentState(), "LuckyHighlight");
    // The removal shows after the next frame. From then on pickupObject refers to a destroyed
    // object and must not be used.
    s.Frames(1);
    EXPECT_FALSE(gone);
}

// The pickup has not been touched, so the swing runs without the ball. It covers 8 units from x =
// -2 to 6 in a time drawn from three lengths.
TEST_F(PowerUp, TheSwingTakesSevenEightOrNineSecondsEachWay) {
    const float from = -2;  // where the scene put it
    int frames = 0;
    // 700 frames are over 11 seconds, more than the slowest swing of 9, so the limit is met only
    // if the pickup never arrives.
    while (At().x < from + 8 - 1e-4f && frames < 700) {
        s.Frames(1);
        ++frames;
    }
    const double seconds = (frames + 1) * kFrame;  // it set off in the frame after its first one
    // The tolerance of 0.05 seconds is three frames, far less than the second between the allowed
    // lengths.
    EXPECT_TRUE(std::abs(seconds - 7) < 0.05 || std::abs(seconds - 8) < 0.05 || std::abs(seconds - 9) < 0.05)
        << seconds;
    s.Seconds(1);
    EXPECT_LT(At().x, from + 8) << "and back";
}

}  // namespace
