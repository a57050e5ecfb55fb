// The page's file system, for tests and tools (the data folder is at /data).
globalThis.FS = FS;
