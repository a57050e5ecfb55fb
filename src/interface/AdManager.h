#pragma once
// The bridge to the rewarded-video service for the rescue offer: starts the service when the scene is
// created, keeps track of whether the rescue video is ready, shows it when the popup's button asks, and
// turns its result into a revival or a restart.
#include "platform/core/ComponentRegistry.h"
#include "platform/services/RewardedVideo.h"

namespace ui {

class AdManager : public platform::Component {
  public:
    static inline platform::Ref<AdManager> instance;
    /// Whether the rescue video could be shown now; refreshed every frame.
    bool RewardedAdReady = false;

    void Awake() override;
    void Update() override;

    /// Shows the rescue video if one is ready; otherwise does nothing at all.
    void ShowRescueRewardedAd();

    template <class V>
    void Fields(V& v) {
        v("RewardedAdReady", RewardedAdReady);
    }
    template <class V>
    static void Methods(V& v) {
        v("ShowRescueRewardedAd", &AdManager::ShowRescueRewardedAd);
    }

  private:
    /// Finished revives the ball; failed or skipped restarts the run.
    void HandleRescueShowResult(platform::ShowResult result);
};

}  // namespace ui
