/*
 * Both buttons' requests go through ShowVideo and differ only in the member function that is to
 * receive the result. That handler runs later, from the service's callback, and turns the result
 * into a call on the run's GuiHandler. Awake has to come first, since it publishes this object as
 * the shared instance and starts the service.
 */
#include "ads/AdManager.h"

#include "platform/data/ClassWide.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/services/BuildSettings.h"
#include "run/GuiHandler.h"

namespace ads {

MUMBO_COMPONENT(AdManager);
MUMBO_CLASS_WIDE("AdManager.instance", &AdManager::instance);

namespace {
// Both offers use this one placement, so a single readiness flag answers for either button.
constexpr const char* kRescuePlacement = "rewardedVideo";
}  // namespace

void AdManager::Awake() {
    instance = this;
    platform::RewardedVideo::Initialize(platform::build::kAdGameId);
}

void AdManager::Update() {
    RewardedAdReady = platform::RewardedVideo::IsReady(kRescuePlacement);
}

void AdManager::ShowRescueRewardedAd() {
    ShowVideo(&AdManager::HandleRescueShowResult);
}

void AdManager::ShowBallsRewardedAd() {
    ShowVideo(&AdManager::HandleBallsShowResult);
}

void AdManager::ShowVideo(void (AdManager::*handleResult)(platform::ShowResult)) {
    // Asked afresh rather than read from the flag, which may be a frame old.
    if (!platform::RewardedVideo::IsReady(kRescuePlacement)) return;
    // The result comes on a later frame; by then this scene may have been replaced.
    platform::Ref<AdManager> self = this;
    platform::RewardedVideo::Show(kRescuePlacement, [self, handleResult](platform::ShowResult result) {
        if (self) ((*self).*handleResult)(result);
    });
}

void AdManager::HandleRescueShowResult(platform::ShowResult result) {
    switch (result) {
        case platform::ShowResult::Failed:
        case platform::ShowResult::Skipped:
            run::GuiHandler::Instance->RestartLevel();
            break;
        case platform::ShowResult::Finished:
            run::GuiHandler::Instance->WatchVideo();
            break;
        // Any other result leaves the rescue offer as it stands, neither reviving nor restarting.
        default:
            break;
    }
}

void AdManager::HandleBallsShowResult(platform::ShowResult result) {
    if (result == platform::ShowResult::Finished) run::GuiHandler::Instance->OpenThreeRandomBalls();
}

}  // namespace ads
