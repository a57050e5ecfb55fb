#pragma once
// The rescue offer's countdown, on the popup's digits: seven seconds of local clock time from the moment the
// popup shows, with a ring that drains and fades around the digits. Past 7.3 seconds it restarts the run.
// The clock, not frame time, because the run is frozen (time scale 0) the whole time the offer is up.
// While the rescue video shows, the countdown stands still: a watched video is never cut short by it.
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace run {
class GuiHandler;
}

namespace ads {

class TimerToSeeAdd : public platform::Component {
  public:
    using Needs = platform::Needs<platform::Text>;
    /// Restarts the run when the countdown runs out.
    platform::Ref<run::GuiHandler> GuiHandler;
    /// The ring around the digits.
    platform::Ref<platform::Image> Img;

  private:
    platform::Ref<platform::Text> _txt;
    /// Local clock seconds when the popup was last shown.
    double _call = 0;
    /// Local clock seconds at the last frame, to move `_call` on by the time a video showed.
    double _lastFrame = 0;

  public:
    void OnEnable() override;
    void Update() override;

    template <class V>
    void Fields(V& v) {
        v("GuiHandler", GuiHandler);
        v("Img", Img);
        v("_txt", _txt);
        v("_call", _call);
        v("_lastFrame", _lastFrame);
    }
};

}  // namespace ads
