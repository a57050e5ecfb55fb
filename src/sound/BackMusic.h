#pragma once
// The background music. The first one created keeps playing for the rest of the process, through every
// scene load; a copy placed in a later scene stops its source and removes itself, so the tune is never
// restarted by a scene change. It sits on a root object next to the AudioSource holding the music.
#include "platform/core/Component.h"

namespace sound {

class BackMusic : public platform::Component {
  public:
    /// The one that plays.
    static inline platform::Ref<BackMusic> Instance;

    void Awake() override;
};

}  // namespace sound
