#include "app/FirstFrameMark.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace app {

std::string MonotonicReading() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
    return text;
}

namespace {

// A plain write, not a durable one: the measurer reads the file after the game has quit, and a sync here
// would put a disk wait into the very figure being measured.
void Mark(const char* variable, const char* which) {
    const char* path = std::getenv(variable);
    if (path == nullptr || *path == '\0') return;
    const std::string reading = MonotonicReading();
    std::FILE* file = std::fopen(path, "w");
    bool written = file != nullptr && std::fputs(reading.c_str(), file) >= 0;
    if (file != nullptr && std::fclose(file) != 0) written = false;
    if (!written)
        std::fprintf(stderr, "mumbo: cannot write the %s frame's clock to %s: %s\n", which, path,
                     std::strerror(errno));
}

}  // namespace

void MarkFirstFrame() {
    Mark(kFirstFrameFileVariable, "first");
}

void MarkLastFrame() {
    Mark(kLastFrameFileVariable, "last");
}

}  // namespace app
