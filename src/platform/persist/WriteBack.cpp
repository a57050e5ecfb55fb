/*
 * Calls the page's write-back hook on the main thread, without making other threads wait.
 */
#ifdef __EMSCRIPTEN__
#include "platform/persist/WriteBack.h"

#include <emscripten.h>

namespace platform {

void RequestWriteBack() {
    MAIN_THREAD_ASYNC_EM_ASM({
        if (Module.mumboWriteBack) Module.mumboWriteBack();
    });
}

}  // namespace platform
#endif
