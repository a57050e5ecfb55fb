#include "app/WebPage.h"

#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>

namespace app {
namespace {

struct PageState {
    PageRun run;
    long long frames = 0;
    double workMs = 0;  // the frames' own time, without the browser's
    double slowestMs = 0;
    bool over = false;
};

PageState* gPage = nullptr;

void End(int code) {
    emscripten_cancel_main_loop();
    gPage->over = true;
    try {
        code = gPage->run.finish();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mumbo: stopped: %s\n", e.what());
        code = 1;
    }
    EM_ASM(
        {
            if (Module.mumboStopped) Module.mumboStopped($0);
        },
        code);
}

// One frame, timed; false once the run is over.
bool Step() {
    const PageRun& run = gPage->run;
    if (run.frames && gPage->frames >= *run.frames) return false;
    const double begin = emscripten_get_now();
    if (!run.frame(run.frames && gPage->frames + 1 == *run.frames)) return false;
    const double ms = emscripten_get_now() - begin;
    gPage->workMs += ms;
    if (ms > gPage->slowestMs) gPage->slowestMs = ms;
    if (gPage->frames++ == 0)
        EM_ASM({
            if (Module.mumboFirstFrame) Module.mumboFirstFrame();
        });
    return true;
}

void BrowserFrame() {
    try {
        if (!Step()) End(0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mumbo: stopped: %s\n", e.what());
        End(1);
    }
}

}  // namespace

void PlayInPage(PageRun run) {
    gPage = new PageState{std::move(run)};
    emscripten_set_main_loop(BrowserFrame, 0, false);
}

}  // namespace app

// What the page calls.
extern "C" {

/// The page was hidden (another tab, the screen off, the browser in the background).
EMSCRIPTEN_KEEPALIVE void mumbo_page_hidden() {
    if (app::gPage && !app::gPage->over && app::gPage->run.hidden) app::gPage->run.hidden();
}

/// The frames run so far, their own time in all and the slowest, in milliseconds: "frames work slowest".
EMSCRIPTEN_KEEPALIVE const char* mumbo_frame_figures() {
    static char text[96];
    if (!app::gPage) return "0 0 0";
    std::snprintf(text, sizeof text, "%lld %.3f %.3f", app::gPage->frames, app::gPage->workMs,
                  app::gPage->slowestMs);
    return text;
}

/// Writes the running game's state dump to `path`, as --dump-state does after the last frame.
EMSCRIPTEN_KEEPALIVE int mumbo_dump_state(const char* path) {
    if (!app::gPage || app::gPage->over) return 0;
    try {
        app::gPage->run.dump(path);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mumbo: no state dump: %s\n", e.what());
        return 0;
    }
}

}  // extern "C"
