#pragma once
// The signals that ask the game to stop (SIGINT, SIGTERM, and SIGHUP for a closed terminal or a logout):
// caught, they end the run after the frame under way, so that the recording, the dump and the last flush
// happen as after the last frame.
namespace app {

/// From now on the stop signals ask the run to stop instead of killing the process. Called before any
/// window opens, so that SDL leaves them to us.
void CatchStopSignals();
/// True once a stop signal has come.
bool StopRequested();

}  // namespace app
