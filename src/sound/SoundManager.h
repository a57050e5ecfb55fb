#pragma once
// The hub of sound effects in a scene: one operation per game event, and the sources some components
// play directly. One-shots all go through soundSource and overlap without cutting each other.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

namespace sound {

class SoundManager : public platform::Component {
  public:
    platform::Ref<platform::AudioSource> jumpSFX;
    platform::Ref<platform::AudioSource> gameOverSFX;
    platform::Ref<platform::AudioSource> victorySFX;
    platform::Ref<platform::AudioSource> powerupSFX;
    platform::Ref<platform::AudioSource> buttonSFX;
    static inline platform::Ref<SoundManager> instance;
    platform::Ref<platform::AudioSource> wheelSource;
    platform::Ref<platform::AudioSource> moneySource;
    platform::Ref<platform::AudioSource> soundSource;
    platform::AudioClip GameOver;
    platform::AudioClip Coin;
    platform::AudioClip SmallReward;
    platform::AudioClip BigReward;
    platform::AudioClip WheelSpin;
    platform::AudioClip MoneyCounter;
    platform::AudioClip Bankruptcy;
    platform::AudioClip Gem;
    platform::AudioClip Revive;
    std::vector<platform::AudioClip> Jump;

    void Awake() override;

    void PlayPowerupSound();
    void JumpSound();
    void PlayCoinSound();
    void PlayRewardSound();
    void PlayJackpotSound();
    void PlayBankruptSound();
    void PlayGameOverSound();
    void PlayGemSound();
    void PlayReviveSound();
    /// Keeps the wheel sound running: called every frame while the wheel spins.
    void PlayWheelSound();
    void StopWheelSound();
    /// Keeps the money counter sound running: called every frame while the cash counts up.
    void PlayMoneySound();
    void StopMoneySound();

    template <class V>
    void Fields(V& v) {
        v("jumpSFX", jumpSFX);
        v("gameOverSFX", gameOverSFX);
        v("victorySFX", victorySFX);
        v("powerupSFX", powerupSFX);
        v("buttonSFX", buttonSFX);
        v("wheelSource", wheelSource);
        v("moneySource", moneySource);
        v("soundSource", soundSource);
        v("GameOver", GameOver);
        v("Coin", Coin);
        v("SmallReward", SmallReward);
        v("BigReward", BigReward);
        v("WheelSpin", WheelSpin);
        v("MoneyCounter", MoneyCounter);
        v("Bankruptcy", Bankruptcy);
        v("Gem", Gem);
        v("Revive", Revive);
        v("Jump", Jump);
    }
    template <class V>
    static void Methods(V& v) {
        v("PlayPowerupSound", &SoundManager::PlayPowerupSound);
        v("JumpSound", &SoundManager::JumpSound);
        v("PlayCoinSound", &SoundManager::PlayCoinSound);
        v("PlayRewardSound", &SoundManager::PlayRewardSound);
        v("PlayJackpotSound", &SoundManager::PlayJackpotSound);
        v("PlayBankruptSound", &SoundManager::PlayBankruptSound);
        v("PlayGameOverSound", &SoundManager::PlayGameOverSound);
        v("PlayGemSound", &SoundManager::PlayGemSound);
        v("PlayReviveSound", &SoundManager::PlayReviveSound);
    }

  private:
    void OneShot(const platform::AudioClip& clip);
    static void KeepRunning(platform::AudioSource& source, const platform::AudioClip& clip);
    static void StopAndClear(platform::AudioSource& source);
};

/// The button click of a scene's sound hub, played before a button changes scene or mode. A hub the scene
/// did not give, or one without a click source, stays silent.
void PlayButtonClick(const platform::Ref<SoundManager>& hub);

}  // namespace sound
