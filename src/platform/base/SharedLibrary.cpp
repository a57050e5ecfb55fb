/*
 * Opens the library when the first function is asked for, then looks each name up in it; a failed
 * open leaves `handle_` null, so the next request tries again.
 */
#include "platform/base/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

void* SharedLibrary::Symbol(const char* name) {
    if (!handle_) {
        handle_ = ::dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = ::dlerror();
            throw SharedLibraryError("cannot load " + soname_ + ": " + (why ? why : "unknown reason"));
        }
    }
    ::dlerror();
    void* found = ::dlsym(handle_, name);
    if (!found) throw SharedLibraryError(soname_ + " has no function " + name + " (another version?)");
    return found;
}

}  // namespace platform
