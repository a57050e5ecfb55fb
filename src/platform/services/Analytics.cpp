/*
 * Logs each start-up call in one process-wide state, which Calls and Started read back and Reset
 * replaces with a fresh one.
 */
#include "platform/services/Analytics.h"

namespace platform {
namespace {

struct AnalyticsState {
    std::vector<AnalyticsCall> calls;
    std::string key;
    bool started = false;
};

AnalyticsState& state() {
    static AnalyticsState s;
    return s;
}

}  // namespace

void Analytics::SetDeveloperKey(const std::string& key) {
    state().key = key;
    state().calls.push_back({"SetDeveloperKey", {key}});
}

void Analytics::SetAppId(const std::string& appId) {
    state().calls.push_back({"SetAppId", {appId}});
}

void Analytics::Init(const std::string& key, const std::string& receiverObjectName) {
    AnalyticsState& s = state();
    s.calls.push_back({"Init", {key, receiverObjectName}});
    // SetDeveloperKey has to come first with the same non-empty key. Each Init decides afresh, so
    // a later mismatch clears the flag.
    s.started = !key.empty() && key == s.key;
}

const std::vector<AnalyticsCall>& Analytics::Calls() {
    return state().calls;
}

bool Analytics::Started() {
    return state().started;
}

void Analytics::Reset() {
    state() = AnalyticsState{};
}

}  // namespace platform
