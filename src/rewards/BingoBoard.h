#pragma once
// The lucky board: prize panels on the interface, one lit at a time, the lit one changing at random every
// 0.3 seconds of scaled time. A bonus reached in the shaft stops it on the lit panel, which blinks and
// pays its flat prize; two seconds later the board cycles again.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/data/FieldRange.h"
#include "platform/render/ParticleSystem.h"

namespace rewards {

class BingoBoard : public platform::Component {
  public:
    static inline platform::Ref<BingoBoard> Instance;
    /// Each with a LuckyImage, an Animator with "IdleBlink" and a payout tag.
    std::vector<platform::Ref<platform::SceneObject>> panels;

  private:
    int CurrentPanel = 0;
    /// The panel the next draw must not return: the lit one, so no panel is lit twice in a row.
    int LastPanel = 0;
    /// The lit panel.
    int Rand = 0;
    bool Activated = false;

  public:
    bool Stopped = false;

  private:
    float timer = 0;

  public:
    platform::Ref<platform::ParticleSystem> _15Coins;
    platform::Ref<platform::ParticleSystem> _25Coins;
    platform::Ref<platform::ParticleSystem> _100Coins;
    platform::Ref<platform::ParticleSystem> _150Coins;
    platform::Ref<platform::ParticleSystem> _250Coins;
    platform::Ref<platform::ParticleSystem> jackpotCoins;  // "_Jackpot" in scene files

    void Start() override;
    void Update() override;

    /// Stops on the lit panel and pays it: the ball's contact with a bonus.
    void StopBingo();
    /// Cycles again: the board's own delayed call.
    void Activate();

    template <class V>
    void Fields(V& v) {
        v("panels", panels);
        v("CurrentPanel", CurrentPanel);
        v("LastPanel", LastPanel);
        v("Rand", Rand);
        v("Activated", Activated);
        v("Stopped", Stopped);
        v("timer", timer, platform::kSeconds);
        v("_15Coins", _15Coins);
        v("_25Coins", _25Coins);
        v("_100Coins", _100Coins);
        v("_150Coins", _150Coins);
        v("_250Coins", _250Coins);
        v("_Jackpot", jackpotCoins);
    }
    template <class V>
    static void Methods(V& v) {
        v("StopBingo", &BingoBoard::StopBingo);
        v("Activate", &BingoBoard::Activate);
    }

  private:
    void SelectRandomPanel();
    /// By the panel's tag: the cash, saved, the sound, the effect, then the feedback text.
    void Pay(const platform::SceneObject& panel);
};

}  // namespace rewards
