// The page's own takes on emscripten's system functions.
addToLibrary({
  // A sync of a file asks nothing of the browser: the data folder lives in memory, and the page writes it
  // to the browser's storage when the game says it has committed something (Module.mumboWriteBack). The
  // library's own fsync waits for a promise on the page's thread, which never settles while that thread
  // waits for the syncing one (the preference store's writer at a flush): the page would hang.
  fd_sync__async: false,
  fd_sync: (fd) => 0,
});
