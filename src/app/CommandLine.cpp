/*
 * Turns the argument list into an Options value in one left-to-right pass. Flags that stand alone
 * set a bool; the others pull the next argument through a local lambda, and numeric ones go on to
 * the strict parsers in the unnamed namespace. Range checks sit beside the flag they belong to,
 * while the one rule that spans two flags waits until the loop is over. Every refusal is thrown as
 * a CommandLineError, so a caller gets either complete options or none.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace app {
namespace {

// Accepts text only if the whole of it is one number that fits T. std::from_chars ignores the
// locale and takes neither leading spaces nor a plus sign, and for an unsigned T it refuses a
// minus sign too.
template <class T>
T ParseNumber(const std::string& flag, const std::string& text) {
    T value{};
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Comparing ptr with end catches trailing characters: "12ab" parses as 12 but stops at the
    // "a". A value too large for T is reported through ec.
    if (text.empty() || ec != std::errc() || ptr != end)
        throw CommandLineError(flag + " expects a number, got \"" + text + "\"");
    return value;
}

/// "WIDTHxHEIGHT", each a whole number of pixels from 1 to 8192.
void ParseSize(const std::string& flag, const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    const auto bad = [&] {
        return CommandLineError(flag + " expects WIDTHxHEIGHT in pixels, got \"" + text + "\"");
    };
    if (x == std::string::npos) throw bad();
    // The split is at the first "x", so "540x960x2" leaves "960x2" for the height, which
    // ParseNumber refuses. A missing side is an empty string and is refused there as well.
    const int w = ParseNumber<int>(flag, text.substr(0, x)), h = ParseNumber<int>(flag, text.substr(x + 1));
    if (w < 1 || h < 1 || w > 8192 || h > 8192) throw bad();
    // Assigned only after both sides have passed, so a throw leaves the caller's sizes as they
    // were.
    width = w;
    height = h;
}

}  // namespace

const char* Usage() {
    // Adjacent literals join into one string. The defaults quoted here are plain text, so a change
    // to one, such as the 540x960 in Options, must be repeated by hand.
    return "usage: mumbo [--headless] [--data-dir DIR] [--seed N] [--scene INDEX|NAME] [--frames N]\n"
           "             [--dt SECONDS] [--input FILE] [--record FILE] [--dump-state FILE]\n"
           "             [--screenshot FILE] [--screenshot-size WxH] [--fullscreen]\n"
           "             [--preview-level N|endless] [--help] [--version]\n"
           "  --headless         no window and no audio device; fixed frame time; runs --frames frames\n"
           "  --data-dir DIR     folder for the save file and the preference store\n"
           "  --seed N           seed of the game's random numbers\n"
           "  --scene S          first scene, by build index or name (default 0)\n"
           "  --frames N         number of frames to run (headless default 600; windowed: until closed)\n"
           "  --dt SECONDS       headless frame time (default 1/60)\n"
           "  --input FILE       lines \"<seconds> press|release|tap [x y]\" in reference pixels, or a\n"
           "                     recording, played again from the seed and scene it names\n"
           "  --record FILE      write this session's input there, replayable with --input (the last\n"
           "                     session is always kept as last-run.txt in the data folder)\n"
           "  --dump-state FILE  JSON of the whole state after the last frame\n"
           "  --screenshot FILE  PNG of the last frame\n"
           "  --screenshot-size WxH  its size in pixels, as a window of that size shows it (default "
           "540x960)\n"
           "  --fullscreen       start in full screen (F11 toggles)\n"
           "  --preview-level N  draw the whole shaft of play count N (or \"endless\") as one tall PNG into "
           "the\n"
           "                     --screenshot file, with --seed S; nothing is played\n"
           "  --version          the version and the commit the game was built from\n";
}

std::string VersionLine() {
    return std::string("mumbo ") + MUMBO_VERSION + " (commit " + MUMBO_COMMIT + ")";
}

const char* Version() {
    return MUMBO_VERSION;
}

Options ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the next argument by advancing the loop's own index, while `a` still refers to
        // the flag for messages. Only a leading "--" is refused, so "--frames -5" gets through to
        // the range check on negatives.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                throw CommandLineError(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--data-dir") {
            o.dataDir = value();
            // An empty argument counts as a value for the lambda, hence the separate test.
            if (o.dataDir->empty()) throw CommandLineError("--data-dir needs a folder");
        } else if (a == "--seed") {
            o.seed = ParseNumber<unsigned long long>(a, value());
        } else if (a == "--scene") {
            // Kept as text because it may be an index or a name; Game::ChosenScene tells them
            // apart.
            o.scene = value();
        } else if (a == "--frames") {
            o.frames = ParseNumber<long long>(a, value());
            if (*o.frames < 0) throw CommandLineError("--frames must not be negative");
        } else if (a == "--dt") {
            o.dt = ParseNumber<double>(a, value());
            // from_chars also reads "nan" and "inf". NaN would pass both comparisons, so isfinite
            // has to rule it out.
            if (!std::isfinite(*o.dt) || *o.dt <= 0 || *o.dt > 1)
                throw CommandLineError("--dt must be a number of seconds above 0 and at most 1");
        } else if (a == "--input") {
            o.inputFile = value();
        } else if (a == "--record") {
            o.record = value();
        } else if (a == "--dump-state") {
            o.dumpState = value();
        } else if (a == "--screenshot") {
            o.screenshot = value();
        } else if (a == "--screenshot-size") {
            ParseSize(a, value(), o.screenshotWidth, o.screenshotHeight);
        } else if (a == "--preview-level") {
            const std::string level = value();
            o.previewEndless = level == "endless";
            // "endless" still stores 0, so that previewLevel is set in either case and the check
            // after the loop covers both.
            o.previewLevel = o.previewEndless ? 0 : ParseNumber<int>(a, level);
            if (*o.previewLevel < 0)
                throw CommandLineError("--preview-level expects a play count or \"endless\"");
        } else {
            throw CommandLineError("unknown option \"" + a + "\" (try --help)");
        }
    }
    // Tested after the loop so that the two flags may come in either order.
    if (o.previewLevel && !o.screenshot) throw CommandLineError("--preview-level needs --screenshot FILE");
    return o;
}

}  // namespace app
