#pragma once
// The play count of the game scene (levels completed, stored under "Level"), and the music and
// sound-effects switches, which are stored inverted (0 = on).
#include "platform/core/Component.h"

namespace progress {

class Storage : public platform::Component {
  public:
    int AmountPlayed = 0;
    static constexpr const char* Level = "Level";

    void Awake() override;
    /// Raises the play count and stores it.
    void Increase();

    static bool IsMusic();
    static void SetIsMusic(bool on);
    static bool IsSfx();
    static void SetIsSfx(bool on);

    template <class V>
    void Fields(V& v) {
        v("AmountPlayed", AmountPlayed);
    }
    template <class V>
    static void Methods(V& v) {
        v("Increase", &Storage::Increase);
    }
};

}  // namespace progress
