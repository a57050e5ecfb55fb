#include "app/FirstFrameMark.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace app {

std::string MonotonicReading() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
    return text;
}

namespace {

// Plain writes, not durable ones: the measurer reads the files after the game has quit, and a sync would
// put a disk wait into the very figure being measured.

void Complain(const char* which, const char* path) {
    std::fprintf(stderr, "mumbo: cannot write the %s frame's clock to %s: %s\n", which, path,
                 std::strerror(errno));
}

const char* PathIn(const char* variable) {
    const char* path = std::getenv(variable);
    return path == nullptr || *path == '\0' ? nullptr : path;
}

// The last frame's file, made at the first frame: creating a file would cost the very quit it times.
std::FILE* lastFrameFile = nullptr;

void Write(std::FILE* file, const std::string& reading, const char* which, const char* path) {
    bool written = file != nullptr && std::fputs(reading.c_str(), file) >= 0;
    if (file != nullptr && std::fclose(file) != 0) written = false;
    if (!written) Complain(which, path);
}

}  // namespace

void MarkFirstFrame() {
    if (const char* path = PathIn(kFirstFrameFileVariable)) {
        const std::string reading = MonotonicReading();
        Write(std::fopen(path, "w"), reading, "first", path);
    }
    if (const char* path = PathIn(kLastFrameFileVariable); path && !lastFrameFile) {
        lastFrameFile = std::fopen(path, "w");
        if (!lastFrameFile) Complain("last", path);
    }
}

void MarkLastFrame() {
    const char* path = PathIn(kLastFrameFileVariable);
    if (!path) return;
    const std::string reading = MonotonicReading();
    std::FILE* file = std::exchange(lastFrameFile, nullptr);
    Write(file ? file : std::fopen(path, "w"), reading, "last", path);
}

}  // namespace app
