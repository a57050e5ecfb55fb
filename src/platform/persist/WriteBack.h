#pragma once
// In a browser page the data folder is a folder in memory that the page copies to the browser's storage
// when asked. Whatever has just made a file safe on disk asks, from any thread. Elsewhere the disk keeps
// the file already: nothing to do.
namespace platform {

#ifdef __EMSCRIPTEN__
/// Has the page write the data folder to the browser's storage soon (once more if it is writing now).
void RequestWriteBack();
#else
inline void RequestWriteBack() {}
#endif

}  // namespace platform
