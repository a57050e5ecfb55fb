#pragma once
// The command line of the game, parsed into options. A bad flag or value is a CommandLineError whose
// message is the one line the game prints before exiting with code 2.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool fullscreen = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> dataDir;
    std::optional<unsigned long long> seed;
    std::optional<std::string> scene;  // build index or name
    std::optional<long long> frames;
    std::optional<double> dt;  // headless frame time; default 1/60 s
    std::optional<std::string> inputFile;
    /// `--record FILE`: the session's input, replayable with --input.
    std::optional<std::string> record;
    std::optional<std::string> dumpState;
    std::optional<std::string> screenshot;
    /// Pixels of the screenshot; the canvas is letterboxed into them as into a window of that size.
    int screenshotWidth = 540, screenshotHeight = 960;
    /// `--preview-level N|endless`: draw that shaft into the screenshot file instead of playing.
    std::optional<int> previewLevel;
    bool previewEndless = false;

    /// A window a player opened to play in, who may never see the standard error: its failures are also
    /// shown in a box that waits to be closed. A scripted run (a bound on its frames, a script of input,
    /// a screenshot to take) is read from the standard error by whatever started it, and must never wait
    /// for a click nobody will give.
    bool PlayerFacing() const {
        return !headless && !previewLevel && !help && !version && !frames && !inputFile && !screenshot;
    }
};

class CommandLineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

Options ParseCommandLine(const std::vector<std::string>& args);
const char* Usage();
/// "mumbo VERSION (commit C)": the release and the commit the game was built from.
std::string VersionLine();
/// The release alone, as a recording names it.
const char* Version();

}  // namespace app
