/*
 * Game events become sound in three ways: clips fired once through soundSource, sources played
 * directly, and sounds that a caller keeps alive by repeated calls until it stops them. The last
 * hub to wake owns both the shared instance and the button click.
 */
#include "sound/SoundManager.h"

#include "platform/base/Random.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/ui/Button.h"

namespace sound {

MUMBO_COMPONENT(SoundManager);

// Its button click is the one every button of the scene plays.
void SoundManager::Awake() {
    instance = this;
    platform::Button::sharedClick = buttonSFX;
}

void PlayButtonClick(const platform::Ref<SoundManager>& hub) {
    if (hub && hub->buttonSFX) hub->buttonSFX->Play();
}

void SoundManager::OneShot(const platform::AudioClip& clip) {
    soundSource->PlayOneShot(clip);
}

void SoundManager::PlayPowerupSound() {
    powerupSFX->Play();
}

void SoundManager::JumpSound() {
    // An empty list has no element to index, so a jump without clips is silent.
    if (Jump.empty()) return;
    // Relies on Range leaving out its upper bound: with three clips the index must be 0, 1 or 2.
    OneShot(Jump[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(Jump.size())))]);
}

void SoundManager::PlayCoinSound() {
    OneShot(Coin);
}
void SoundManager::PlayRewardSound() {
    OneShot(SmallReward);
}
void SoundManager::PlayJackpotSound() {
    OneShot(BigReward);
}
void SoundManager::PlayBankruptSound() {
    OneShot(Bankruptcy);
}
void SoundManager::PlayGameOverSound() {
    OneShot(GameOver);
}
void SoundManager::PlayGemSound() {
    OneShot(Gem);
}
void SoundManager::PlayReviveSound() {
    OneShot(Revive);
}

void SoundManager::KeepRunning(platform::AudioSource& source, const platform::AudioClip& clip) {
    if (!source.clip.valid()) source.clip = clip;
    // Playing only when idle lets repeated calls continue the sound instead of starting it over,
    // and starts it again once it has ended.
    if (!source.isPlaying()) source.Play();
}

void SoundManager::StopAndClear(platform::AudioSource& source) {
    source.Stop();
    // KeepRunning fills only an empty clip, so clearing it here makes the next start take its clip
    // afresh.
    source.clip = platform::AudioClip();
}

void SoundManager::PlayWheelSound() {
    KeepRunning(*wheelSource, WheelSpin);
}
void SoundManager::StopWheelSound() {
    StopAndClear(*wheelSource);
}
void SoundManager::PlayMoneySound() {
    KeepRunning(*moneySource, MoneyCounter);
}
void SoundManager::StopMoneySound() {
    StopAndClear(*moneySource);
}

}  // namespace sound
