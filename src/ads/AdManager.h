#pragma once
// The bridge to the rewarded-video service: starts the service when the scene is created, keeps track of
// whether a video is ready, and shows one when a button asks: the rescue offer's (a revival or a restart)
// and the unlock screen's (three new balls for a video watched to the end).
#include "platform/core/Component.h"
#include "platform/services/RewardedVideo.h"

namespace ads {

class AdManager : public platform::Component {
  public:
    static inline platform::Ref<AdManager> instance;
    /// Whether the rescue video could be shown now; refreshed every frame.
    bool RewardedAdReady = false;

    void Awake() override;
    void Update() override;

    /// Shows the rescue video if one is ready; otherwise does nothing at all.
    void ShowRescueRewardedAd();
    /// Shows the video for three new balls if one is ready; closed early or failed, the screen stays.
    void ShowBallsRewardedAd();

    template <class V>
    void Fields(V& v) {
        v("RewardedAdReady", RewardedAdReady);
    }
    template <class V>
    static void Methods(V& v) {
        v("ShowRescueRewardedAd", &AdManager::ShowRescueRewardedAd);
        v("ShowBallsRewardedAd", &AdManager::ShowBallsRewardedAd);
    }

  private:
    void ShowVideo(void (AdManager::*handleResult)(platform::ShowResult));
    /// Finished revives the ball; failed or skipped restarts the run.
    void HandleRescueShowResult(platform::ShowResult result);
    void HandleBallsShowResult(platform::ShowResult result);
};

}  // namespace ads
