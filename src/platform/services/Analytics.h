#pragma once
// The install-attribution analytics service as the desktop build has it: it only records the start-up
// calls it receives, in order, so tests can see that the game started it properly. No network, and the
// developer key is kept to itself: never printed, never written to the state dump.
#include <string>
#include <vector>

namespace platform {

struct AnalyticsCall {
    std::string name;  // "SetDeveloperKey", "SetAppId" or "Init"
    std::vector<std::string> arguments;
    bool operator==(const AnalyticsCall&) const = default;
};

class Analytics {
  public:
    /// Records the developer key for the start-up (kept to itself, never printed).
    static void SetDeveloperKey(const std::string& key);
    /// Records the application's package identifier.
    static void SetAppId(const std::string& appId);
    /// Starts the service with the developer key and the name of the object that receives its callbacks.
    static void Init(const std::string& key, const std::string& receiverObjectName);

    /// Every call so far, oldest first.
    static const std::vector<AnalyticsCall>& Calls();
    /// Whether Init has been called with the key that was set.
    static bool Started();
    /// Forgets the calls. For tests.
    static void Reset();
};

}  // namespace platform
