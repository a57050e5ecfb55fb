#include "ads/AnalyticsManager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/services/Analytics.h"
#include "platform/services/BuildSettings.h"

namespace ads {

MUMBO_COMPONENT(AnalyticsManager);

namespace {
// The service posts its callbacks to an object of this name; the first scene's analytics object has it.
constexpr const char* kCallbackReceiver = "Analytics";
}  // namespace

void AnalyticsManager::Start() {
    platform::Analytics::SetDeveloperKey(platform::build::kAnalyticsKey);
    platform::Analytics::SetAppId(platform::build::kPackageId);
    platform::Analytics::Init(platform::build::kAnalyticsKey, kCallbackReceiver);
}

}  // namespace ads
