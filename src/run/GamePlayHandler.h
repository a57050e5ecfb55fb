#pragma once
// Starts the run (builds the shaft) and decides after a death: the first death of a run goes to the rescue
// offer, a second one reloads at once.
#include "platform/core/Component.h"

namespace level {
class GenerateLevel;
}

namespace run {

class GuiHandler;
class MainBall;

class GamePlayHandler : public platform::Component {
  public:
    platform::Ref<level::GenerateLevel> GenerateLevel;
    platform::Ref<run::GuiHandler> GuiHandler;
    /// True: the next death offers the rescue; false: it reloads at once. Outlives scene loads.
    static inline bool canRestart = true;
    platform::Ref<run::MainBall> MainBall;

    void Start() override;

    /// The restart decision, one second after the ball died.
    void Hit();
    /// Carries the ball halfway down the shaft in two seconds.
    void BoostStart();
    void StartSmaller();

    template <class V>
    void Fields(V& v) {
        v("GenerateLevel", GenerateLevel);
        v("GuiHandler", GuiHandler);
        v("MainBall", MainBall);
    }
    template <class V>
    static void Methods(V& v) {
        v("BoostStart", &GamePlayHandler::BoostStart);
        v("StartSmaller", &GamePlayHandler::StartSmaller);
    }
};

}  // namespace run
