#pragma once
// The background music. The first one created keeps playing for the rest of the process, through every
// scene load; a copy placed in a later scene stops its source and removes itself, so the tune is never
// restarted by a scene change. It sits on a root object next to the AudioSource holding the music, and goes
// quiet while the game is paused or the player is away.
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

namespace sound {

class BackMusic : public platform::Component {
  public:
    using Needs = platform::Needs<platform::AudioSource>;
    /// The one that plays.
    static inline platform::Ref<BackMusic> Instance;
    /// Set by the pause while it holds a run: the music fades out under the panel.
    static inline bool RunPaused = false;
    /// Seconds of the fade out and back in.
    static constexpr float kFadeSeconds = 0.3f;

    void Awake() override;
    /// Fades the music's group out while the run is paused or the player is away (no focus, minimised),
    /// and back in when play resumes, on real time.
    void Update() override;
};

}  // namespace sound
