#pragma once
// Designer files the game is about to read, read ahead on worker threads while it starts: a scene's file
// and the folders of templates, data assets and recipes. Each file is made into what its reader makes of
// it (the JSON document, or a checked sprite or sound recipe), and the reader takes that instead of
// reading the file itself; a failure is rethrown to the reader exactly as its own read would have thrown
// it. Every file is answered once: a later read of the same file reads it again. A file no worker has begun
// is read by whoever asks for it first, so asking never waits for a queue, only for a file under way.
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace platform {

class ReadAhead {
  public:
    /// Makes the product of one file (throwing what its reader would throw).
    template <class T>
    using Maker = T (*)(const std::string& path);

    /// Files under `folder` (of the asset folder) are made with `make`, not read as plain JSON. For static
    /// registration next to the reader; returns true.
    template <class T>
    static bool Kind(const std::string& folder, Maker<T> make) {
        return AddKind(folder, typeid(T), [make](const std::string& path) { return std::any(make(path)); });
    }

    /// Starts `workers` threads on `files` (read as JSON), then on every *.json file under `folders` of the
    /// asset folder, in that order. A read-ahead already under way is stopped first.
    static void Start(std::vector<std::string> files, std::vector<std::string> folders, unsigned workers);
    /// Lets go of what nobody asked for; waits only for the file each worker is on.
    static void Stop();
    /// Waits until every folder is listed and every file not yet asked for is read (tests).
    static void WaitUntilRead();

    /// What was made ahead from `path` as a T, or none: then the caller reads the file itself.
    template <class T>
    static std::optional<T> Take(const std::string& path) {
        std::optional<std::any> made = TakeAny(path, typeid(T));
        if (!made) return std::nullopt;
        return std::any_cast<T>(std::move(*made));
    }

  private:
    static bool AddKind(const std::string& folder, const std::type_info& type,
                        std::function<std::any(const std::string&)> make);
    static std::optional<std::any> TakeAny(const std::string& path, const std::type_info& type);
};

}  // namespace platform
