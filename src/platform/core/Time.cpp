/*
 * Forwards to the current world's clock, narrowing its doubles to float; without a current world
 * the calls throw std::logic_error.
 */
#include "platform/core/Time.h"

#include "platform/core/World.h"

namespace platform {

float Time::deltaTime() {
    return static_cast<float>(World::Current().time().deltaTime);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(World::Current().time().unscaledDeltaTime);
}
float Time::time() {
    return static_cast<float>(World::Current().time().time);
}
float Time::unscaledTime() {
    return static_cast<float>(World::Current().time().unscaledTime);
}
float Time::timeScale() {
    return static_cast<float>(World::Current().time().timeScale);
}
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0. The new scale counts from the next AdvanceTime, as this
    // frame's delta is already worked out.
    World::Current().time().timeScale = scale < 0 ? 0 : scale;
}
long long Time::frameCount() {
    return World::Current().time().frameCount;
}

}  // namespace platform
