#pragma once
// The rewarded-video service as the desktop build has it: no network, no real advertising. It becomes ready
// a couple of seconds after Initialize and then shows a full-screen "video" for a few seconds, drawn over
// everything, with a close button: watched to the end it reports Finished, closed early Skipped. While it
// shows, every tap lands on it, never on the game.
//
// Its clock is the frame's unscaled time, so it keeps running while the run is frozen (time scale 0), and a
// headless run with a fixed frame time plays it the same way every time. Results reach the callback on the
// main thread, from the frame loop, never from inside Show.
//
// For tests, SetSimulatedFailure(true), or MUMBO_ADS_FAIL=1 in the environment, makes every Show report
// Failed.
#include <functional>
#include <string>

#include "platform/ui/RectTransform.h"

namespace platform {

enum class ShowResult { Failed, Skipped, Finished };

class RewardedVideo {
  public:
    /// Seconds from Initialize (and from the end of a video) until a placement is ready.
    static constexpr double kReadyDelay = 2.0;
    /// How long the video plays.
    static constexpr double kVideoSeconds = 5.0;
    /// The overlay order it draws at, above the interface.
    static constexpr int kOverlayOrder = 1000;

    /// Starts the service for a game. The identifier is kept to itself, never printed.
    static void Initialize(const std::string& gameId);
    /// Whether a video can be shown now for this placement.
    static bool IsReady(const std::string& placement);
    /// Shows a video; `callback` gets exactly one result, on a later step of the frame loop. A placement
    /// that is not ready, a video already showing, or the simulated failure give Failed. The callback must
    /// not outlive what it captures: hold a Ref, not a raw pointer, to a component that may go meanwhile.
    static void Show(const std::string& placement, std::function<void(ShowResult)> callback);

    /// While set, every Show reports Failed (for tests and the failure path).
    static void SetSimulatedFailure(bool fail);
    /// Whether a video is on the screen now (and takes every tap).
    static bool IsShowing();
    /// 0 at the start of the showing video, 1 at its end.
    static float Progress();
    /// Ends the showing video early, as its close button does.
    static void Close();
    /// Where the close button is, in reference pixels.
    static Rect CloseButton();

    /// Back to never initialised; a pending result is dropped unheard. For tests.
    static void Reset();
};

}  // namespace platform
