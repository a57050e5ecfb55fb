#include "app/demo/YoyoMover.h"

#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace demo {

MUMBO_COMPONENT(YoyoMover);

void YoyoMover::Start() { StartRoutine(Swing()); }

platform::Routine YoyoMover::Swing() {
    const platform::Vector3 home = transform().localPosition;
    const platform::Vector3 away = home + platform::Vector3{Distance, 0, 0};
    for (;;) {
        const bool out = _legs % 2 == 0;
        for (float t = 0; t < Duration;) {
            co_await platform::NextFrame();
            t += platform::Time::deltaTime();
            const float k = platform::math::Clamp01(t / Duration);
            const float eased = 1 - (1 - k) * (1 - k);  // out-quad, like the tweens
            transform().localPosition = out ? platform::Vector3::Lerp(home, away, eased)
                                            : platform::Vector3::Lerp(away, home, eased);
        }
        ++_legs;
    }
}

}  // namespace demo
