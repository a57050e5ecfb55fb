/*
 * Moves a pickup through two phases that share the MoveUp flag. Start sets off an endless sideways
 * swing, the touch of a PowerUpTaker sets the flag, and from then on Update lifts the pickup and
 * shows its trail. Meeting the "Bingo" sensor while rising plays the board and destroys the
 * pickup.
 */
#include "rewards/SpeedUp.h"

#include "platform/base/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/tween/Tween.h"
#include "rewards/BingoCollider.h"
#include "sound/SoundManager.h"

namespace rewards {

MUMBO_COMPONENT(SpeedUp);

namespace {
constexpr float kSwingWidth = 8;   // world units to the right and back
constexpr int kShortestSwing = 7;  // seconds each way, drawn from 7, 8 and 9
// The upper bound is left out of the integer draw, so 10 gives 9 at most.
constexpr int kLongestSwingPastEnd = 10;
constexpr float kRiseSpeed = 2;  // world units per second of scaled time
}  // namespace

void SpeedUp::Start() {
    const int seconds = platform::Random::Range(kShortestSwing, kLongestSwingPastEnd);
    platform::tween::MoveX(transform(), transform().position().x + kSwingWidth, static_cast<float>(seconds))
        .SetLoops(-1, platform::LoopType::Yoyo);
    soundManager = platform::FindObjectOfType<sound::SoundManager>();
    MoveUp = false;
}

void SpeedUp::Update() {
    if (MoveUp) {
        transform().SetPosition(transform().position() +
                                platform::Vector3{0, kRiseSpeed * platform::Time::deltaTime(), 0});
        trail->SetActive(true);
    } else {
        trail->SetActive(false);
    }
}

void SpeedUp::OnTriggerEnter2D(platform::SceneObject& other) {
    if (PowerUpTaker* taker = other.GetComponent<PowerUpTaker>()) {
        taker->LampAnim();
        soundManager->PlayPowerupSound();
        MoveUp = true;
    }
    // MoveUp is tested so that a pickup which has not been taken cannot set off the board by
    // touching the sensor.
    if (other.CompareTag("Bingo") && MoveUp) {
        other.RequireComponent<BingoCollider>().PlayBingoBoard();
        platform::Destroy(gameObject());
    }
}

}  // namespace rewards
