#pragma once
// A recording of a session's input in the --input format: every press and release of the finger, the P
// and Esc keys and the focus losses, each stamped with the unscaled time of the frame it came before, and
// a head saying how the session began (version, seed, first scene and, headless, the frame time), so that
// `mumbo --headless --input FILE` plays the same session again.
//
// It is written as it goes, a buffer at a time, beside each file it is kept in; at the end (or when the
// game may be killed, `Publish`) it takes the file's place. However long a session lasts, the recording
// holds no more than one buffer in memory.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Input.h"
#include "platform/persist/Files.h"

namespace app {

class InputRecorder {
  public:
    struct Start {
        std::string version;
        unsigned long long seed = 0;
        std::string scene;
        std::optional<double> dt;  // headless only: a window's frames are as long as they take
    };
    /// A file to keep the recording in (see Files::CreateReplacing for what may stand there).
    struct Destination {
        Destination(std::string path, bool syncFolder = true)
            : path(std::move(path)), syncFolder(syncFolder) {}
        std::string path;
        /// False for a file that may be lost to a crash just after the session (see
        /// OutputFile::LeaveFolderUnsynced).
        bool syncFolder;
    };
    /// What is held in memory before it is written out.
    static constexpr std::size_t kBufferBytes = 64u << 10;

    /// Records into each of `destinations`.
    InputRecorder(const Start& start, const std::vector<Destination>& destinations);

    /// The input fed before a frame whose unscaled time reaches `frameTime` seconds.
    void Note(const std::vector<platform::InputState::Fed>& fed, double frameTime);
    /// Puts the recording so far in place of each file and goes on recording. False (with a line on
    /// stderr for each file, once) when one cannot be.
    bool Publish();
    /// The end of the session: every file takes the whole recording. False (with a line on stderr for
    /// each file, once) when one could not be written; the old file is kept then. Later calls do nothing.
    bool Finish();

  private:
    struct Output {
        std::string path;
        platform::OutputFile file;
        bool failed = false;
    };
    void WriteOut();
    bool Check(Output& out, bool ok);

    std::string buffer_;
    std::vector<Output> outputs_;
    bool finished_ = false;
};

}  // namespace app
