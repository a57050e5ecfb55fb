#pragma once
// The end of the first frame, told to whoever measures how fast the game starts: when the environment
// variable MUMBO_FIRST_FRAME_FILE names a file, the monotonic clock's reading (CLOCK_MONOTONIC, seconds
// with nine decimals) is written there once the first frame has been run and shown. A measurer that reads
// the same clock just before it starts the game gets start to first frame, without the quit in it.
// MUMBO_LAST_FRAME_FILE likewise gets the reading once the game has run its last frame, before anything
// of the quit: from there to the process's end is the quit.
#include <string>

namespace app {

/// The environment variable that names the file.
inline constexpr const char* kFirstFrameFileVariable = "MUMBO_FIRST_FRAME_FILE";
/// The environment variable that names the file for the end of the last frame.
inline constexpr const char* kLastFrameFileVariable = "MUMBO_LAST_FRAME_FILE";

/// The monotonic clock's reading as written to the file: "SECONDS.NANOSECONDS\n".
std::string MonotonicReading();

/// Writes the reading to the file the environment names, if it names one. A file that cannot be written
/// is a line on stderr; the game plays on.
void MarkFirstFrame();
/// The same for the last frame, into the file MUMBO_LAST_FRAME_FILE names (made at the first frame).
void MarkLastFrame();

}  // namespace app
