#pragma once
// A system library opened on first use instead of at start. Sound mixing, text and image files pull in
// dozens of libraries of their own; linked, every run pays for relocating them (milliseconds, and
// megabytes of memory), though a headless run never plays, writes or draws a thing.
#include <stdexcept>
#include <string>

namespace platform {

/// The library cannot be opened, or lacks a function the game calls.
class SharedLibraryError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SharedLibrary {
  public:
    /// Nothing is opened yet: `soname` is what the system's loader is asked for on first use.
    explicit SharedLibrary(std::string soname) : soname_(std::move(soname)) {}
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    /// The function `name` of type `F` (a function type), opening the library first. Throws
    /// `SharedLibraryError` naming the library and the loader's reason.
    template <class F>
    F* Function(const char* name) {
        return reinterpret_cast<F*>(Symbol(name));
    }
    /// Whether the library has been opened (a function was asked for).
    bool IsOpen() const { return handle_ != nullptr; }
    /// The name the loader is asked for ("libSDL2-2.0.so.0").
    const std::string& soname() const { return soname_; }

  private:
    void* Symbol(const char* name);

    std::string soname_;
    void* handle_ = nullptr;  // never closed: its functions may be called until the process ends
};

}  // namespace platform

/// Inside a struct that has a `SharedLibrary lib` member declared before it: a member named after the
/// library's function, with its very type, looked up when the struct is made. The web build links every
/// library into the program: there the member is the function itself.
#ifdef __EMSCRIPTEN__
#define MUMBO_LIBRARY_FUNCTION(name) decltype(&::name) name = &::name
#else
#define MUMBO_LIBRARY_FUNCTION(name) decltype(&::name) name = lib.Function<decltype(::name)>(#name)
#endif
