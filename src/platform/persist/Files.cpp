#include "platform/persist/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/persist/WriteBack.h"

namespace platform {

namespace {

// A function-local static is built on first use, so the hook exists even if it is needed during
// static initialisation. Setting it is not synchronised with calling it: change it only while no
// other thread works with files here.
std::function<bool(FileStep, const std::string&)>& FaultHook() {
    static std::function<bool(FileStep, const std::string&)> hook;
    return hook;
}

// True when the test hook wants this step to fail; sets errno like a real I/O error would.
bool InjectedFault(FileStep step, const std::string& path) {
    auto& hook = FaultHook();
    // Calling an empty std::function throws, so the hook is tested before it is called.
    if (hook && hook(step, path)) {
        errno = EIO;
        return true;
    }
    return false;
}

std::string Reason(int error) {
    return std::strerror(error);
}

// Gives the folder to sync after a rename: "a/b.dat" gives "a" and a bare "b.dat" gives ".".
// "/b.dat" needs its own case, because cutting at slash 0 would leave an empty string instead of
// "/".
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Syncs a folder so that a rename inside it survives a power cut. Some file systems cannot sync a
// folder at all and say so with EINVAL; there is nothing more to do on those.
bool SyncFolder(const std::string& folder, const std::string& path, std::string& error) {
    RequestWriteBack();  // the rename is done, whatever the folder's sync gives
    if (InjectedFault(FileStep::SyncFolder, path)) {
        error = "replaced " + path + " but could not sync its folder " + folder + ": " + Reason(errno);
        return false;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error =
            "replaced " + path + " but could not open its folder " + folder + " to sync it: " + Reason(errno);
        return false;
    }
    bool ok = true;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        error = "replaced " + path + " but could not sync its folder " + folder + ": " + Reason(errno);
        ok = false;
    }
    ::close(fd);
    return ok;
}

}  // namespace

// ---- InputFile ----

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), error_(std::move(other.error_)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    // Without this test a self-assignment would close the descriptor it is about to keep.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
    }
    return *this;
}

InputFile::~InputFile() {
    Close();
}

// Gathers the bytes in a local vector and moves them into the result only after reading to the
// end, so a failed read never hands out part of a file. The position stays where reading stopped:
// a second call after a success finds nothing more and returns ok with no bytes.
ReadResult InputFile::ReadToEnd(std::size_t maxBytes) {
    ReadResult result;
    if (fd_ < 0) {
        result.error = error_.empty() ? "file " + path_ + " is not open" : error_;
        return result;
    }
    std::vector<std::uint8_t> bytes;
    // Room for what the file holds now: grown a chunk at a time, a large file (a cached sprite) would be
    // copied over and over, and every copy would fault in fresh pages.
    struct stat info {};
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    // The size is only a hint for the reservation. If it cannot be had, or the file grows
    // meanwhile, the loop below still reads to the real end; the cap at maxBytes keeps a huge file
    // from reserving more than may be returned.
    if (::fstat(fd_, &info) == 0 && at >= 0 && info.st_size > at)
        bytes.reserve(std::min(static_cast<std::size_t>(info.st_size - at), maxBytes));
    std::uint8_t chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got < 0) {
            // A signal arrived before any byte was read; nothing is lost by asking again.
            if (errno == EINTR) continue;
            result.errorNumber = errno;
            error_ = result.error = "cannot read " + path_ + ": " + Reason(errno);
            return result;
        }
        if (got == 0) break;
        // Checked before the chunk is appended, so the vector never grows beyond the limit. With
        // maxBytes 20000, a first chunk of 16384 and a second of 3616 just fit; a second of 3617
        // makes 20001 and fails.
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            result.errorNumber = EFBIG;
            error_ = result.error =
                "file " + path_ + " is larger than " + std::to_string(maxBytes) + " bytes";
            return result;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    result.ok = true;
    result.bytes = std::move(bytes);
    return result;
}

long InputFile::ReadSome(std::span<std::uint8_t> into) {
    if (fd_ < 0) {
        if (error_.empty()) error_ = "file " + path_ + " is not open";
        return -1;
    }
    for (;;) {
        const ssize_t got = ::read(fd_, into.data(), into.size());
        if (got >= 0) return static_cast<long>(got);
        if (errno == EINTR) continue;
        error_ = "cannot read " + path_ + ": " + Reason(errno);
        return -1;
    }
}

bool InputFile::Rewind() {
    if (fd_ >= 0 && ::lseek(fd_, 0, SEEK_SET) == 0) return true;
    error_ = "cannot read " + path_ + " again from its start: " + Reason(fd_ < 0 ? EBADF : errno);
    return false;
}

void InputFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// ---- OutputFile ----

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      inPlace_(other.inPlace_),
      syncFolder_(other.syncFolder_),
      path_(std::move(other.path_)),
      tempPath_(std::move(other.tempPath_)),
      error_(std::move(other.error_)) {
    other.tempPath_.clear();
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        Discard();
        fd_ = std::exchange(other.fd_, -1);
        inPlace_ = other.inPlace_;
        syncFolder_ = other.syncFolder_;
        path_ = std::move(other.path_);
        tempPath_ = std::move(other.tempPath_);
        error_ = std::move(other.error_);
        other.tempPath_.clear();
    }
    return *this;
}

OutputFile::~OutputFile() {
    Discard();
}

// Loops because write may take fewer bytes than offered. The first failure sets error_, which
// makes IsOpen false: later writes are then refused, and Close will not commit the incomplete
// file.
bool OutputFile::Write(std::span<const std::uint8_t> bytes) {
    if (!IsOpen()) return false;
    if (InjectedFault(FileStep::Write, path_)) {
        error_ = "cannot write " + tempPath_ + ": " + Reason(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            error_ = "cannot write " + tempPath_ + ": " + Reason(errno);
            return false;
        }
        // If 4 of 10 bytes were taken, the next call offers the remaining 6 from offset 4.
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool OutputFile::Write(std::string_view text) {
    return Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool OutputFile::Sync() {
    if (InjectedFault(FileStep::SyncFile, path_)) {
        error_ = "cannot sync " + tempPath_ + ": " + Reason(errno);
        return false;
    }
    if (::fsync(fd_) == 0) return true;
    // A device or a pipe has nothing to sync.
    if (inPlace_ && (errno == EINVAL || errno == EROFS || errno == ENOTSUP)) return true;
    error_ = "cannot sync " + (tempPath_.empty() ? path_ : tempPath_) + ": " + Reason(errno);
    return false;
}

bool OutputFile::Rename() {
    if (InjectedFault(FileStep::Rename, path_) || ::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        error_ = "cannot replace " + path_ + ": " + Reason(errno);
        return false;
    }
    tempPath_.clear();
    return !syncFolder_ || SyncFolder(FolderOf(path_), path_, error_);
}

bool OutputFile::Close() {
    if (fd_ < 0) {
        if (error_.empty()) error_ = "file " + path_ + " is not open for writing";
        return false;
    }
    if (!error_.empty() || !Sync()) {
        Discard();
        return false;
    }
    const bool injected = InjectedFault(FileStep::CloseFile, path_);
    if (::close(std::exchange(fd_, -1)) != 0 || injected) {
        error_ =
            "cannot close " + (tempPath_.empty() ? path_ : tempPath_) + ": " + Reason(injected ? EIO : errno);
        Discard();
        return false;
    }
    if (tempPath_.empty()) return true;  // in place, or published before
    if (!Rename()) {
        Discard();
        return false;
    }
    return true;
}

bool OutputFile::Publish() {
    if (!IsOpen()) {
        if (error_.empty()) error_ = "file " + path_ + " is not open for writing";
        return false;
    }
    if (tempPath_.empty()) return true;
    return Sync() && Rename();
}

// Each half checks its own state, so calling this twice or after a successful Close does nothing.
// error_ is left alone, so the reason can still be read afterwards.
void OutputFile::Discard() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
}

// ---- Files ----

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    // With an error code passed in, a path that cannot be examined counts as not existing instead
    // of throwing.
    return std::filesystem::is_regular_file(path, ec);
}

InputFile Files::OpenExisting(const std::string& path) {
    InputFile file;
    file.path_ = path;
    // O_NONBLOCK so that a stray pipe at this path cannot hang us before we see it is no regular file.
    const int fd = InjectedFault(FileStep::OpenToRead, path)
                       ? -1
                       : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        file.error_ = "cannot open " + path + ": " + Reason(errno);
        return file;
    }
    struct stat info {};
    // The check is made on the open descriptor, not on the path, so it speaks of the very file
    // that will be read even if the path is changed meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        file.error_ = "cannot open " + path + ": not a regular file";
        ::close(fd);
        return file;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Only from here does the InputFile own the descriptor; the failure path above has to close it
    // by hand.
    file.fd_ = fd;
    return file;
}

ReadResult Files::ReadAll(const std::string& path, std::size_t maxBytes) {
    InputFile file = OpenExisting(path);
    if (!file.IsOpen()) {
        ReadResult result;
        result.error = file.Error();
        return result;
    }
    return file.ReadToEnd(maxBytes);
}

namespace {

/// What an output path leads to: the file to replace (the path itself, or the file a link leads to),
/// or a device or pipe to write in place, or why it can be neither.
struct OutputTarget {
    std::string replace;
    bool inPlace = false;
    std::string refusal;

    static OutputTarget Replace(std::string path) { return {std::move(path), false, {}}; }
    static OutputTarget Refuse(std::string why) { return {{}, false, std::move(why)}; }
};

OutputTarget TargetOf(const std::string& path) {
    struct stat at {};
    if (::lstat(path.c_str(), &at) != 0 || S_ISREG(at.st_mode)) return OutputTarget::Replace(path);
    struct stat to {};
    const bool link = S_ISLNK(at.st_mode);
    if (link && ::stat(path.c_str(), &to) != 0)
        return OutputTarget::Refuse(path + " is a link to nothing (" + Reason(errno) +
                                    "): it is not replaced");
    const mode_t mode = link ? to.st_mode : at.st_mode;
    if (S_ISCHR(mode) || S_ISFIFO(mode)) return {path, true, {}};
    if (S_ISREG(mode)) {
        std::error_code ec;
        const auto real = std::filesystem::canonical(path, ec);
        if (!ec) return OutputTarget::Replace(real.string());
        return OutputTarget::Refuse("cannot follow the link " + path + ": " + ec.message());
    }
    return OutputTarget::Refuse(path + (S_ISDIR(mode) ? " is a folder" : " is not a regular file") +
                                ": it is not replaced");
}

}  // namespace

OutputFile Files::CreateReplacing(const std::string& path) {
    OutputFile file;
    file.path_ = path;
    const OutputTarget target = TargetOf(path);
    if (!target.refusal.empty()) {
        file.error_ = target.refusal;
        return file;
    }
    if (target.inPlace) {
        // Without a reader a pipe would hold us for ever: opened without waiting, then written waiting.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            file.error_ = "cannot write to " + path + ": " +
                          (errno == ENXIO ? std::string("no process reads that pipe") : Reason(errno));
            return file;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        file.fd_ = fd;
        file.inPlace_ = true;
        return file;
    }
    file.path_ = target.replace;
    std::string pattern = target.replace + ".tmp-XXXXXX";
    if (InjectedFault(FileStep::CreateTemp, path)) {
        file.error_ = "cannot create a temporary file beside " + path + ": " + Reason(errno);
        return file;
    }
    // mkstemp creates the file with mode 0600: the data stays readable by its user only.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        file.error_ = "cannot create a temporary file beside " + path + ": " + Reason(errno);
        return file;
    }
    file.fd_ = fd;
    file.tempPath_ = pattern;
    return file;
}

IoStatus Files::ReplaceAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    OutputFile file = CreateReplacing(path);
    // Needs no check of IsOpen: if creating failed, Write returns false and the error from the
    // creation is still in place.
    if (file.Write(bytes) && file.Close()) return IoStatus::Ok();
    file.Discard();
    return IoStatus::Fail(file.Error());
}

IoStatus Files::ReplaceAtomically(const std::string& path, std::string_view text) {
    return ReplaceAtomically(path,
                             std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

namespace {

// Renames without ever replacing what is at `newPath`. Where the file system cannot rename that way, a
// hard link does the same.
bool RenameNoReplace(const std::string& path, const std::string& newPath) {
#ifdef __EMSCRIPTEN__
    // The browser's file system has neither: a page is the only writer of its folder, so a look first is
    // enough there.
    if (::access(newPath.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(path.c_str(), newPath.c_str()) == 0;
#else
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(path.c_str(), newPath.c_str()) != 0) return false;
    ::unlink(path.c_str());
    return true;
#endif
}

}  // namespace

KeptAside Files::KeepAside(const std::string& path, std::string_view suffix) {
    constexpr int kMostCopies = 1000;
    KeptAside kept;
    for (int n = 1; n <= kMostCopies; ++n) {
        // Appended piece by piece: chains of temporaries trip a false overlap warning in GCC 12 at -O3.
        std::string candidate = path;
        candidate.append(suffix);
        // With the suffix ".bad", "save.dat" is tried as "save.dat.bad", then "save.dat.bad-2", up
        // to "-1000".
        if (n > 1) candidate.append("-").append(std::to_string(n));
        if (InjectedFault(FileStep::Rename, path)) {
            kept.error = "cannot move " + path + " to " + candidate + ": " + Reason(errno);
            return kept;
        }
        if (!RenameNoReplace(path, candidate)) {
            // Only a taken name leads to the next candidate; another error would most likely
            // repeat for each of them, so it ends the search.
            if (errno == EEXIST) continue;
            kept.error = "cannot move " + path + " to " + candidate + ": " + Reason(errno);
            return kept;
        }
        if (!SyncFolder(FolderOf(candidate), candidate, kept.error)) return kept;
        kept.ok = true;
        kept.path = candidate;
        return kept;
    }
    kept.error =
        "cannot move " + path + " aside: " + std::to_string(kMostCopies) + " copies are kept already";
    return kept;
}

// The names CreateReplacing gives its temporary files: the file's name, ".tmp-" and six characters.
void Files::RemoveLeftoverTemporaries(const std::string& folder) {
    constexpr std::string_view kMark = ".tmp-";
    constexpr std::size_t kRandomChars = 6;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const auto mark = name.rfind(kMark);
        if (mark == std::string::npos || mark == 0 || name.size() != mark + kMark.size() + kRandomChars)
            continue;
        std::error_code kind;
        if (entry.is_regular_file(kind)) ::unlink(entry.path().c_str());
    }
}

IoStatus Files::CreateFolders(const std::string& path) {
    if (path.empty()) return IoStatus::Fail("cannot create a folder with an empty path");
    // Walk down from the root, creating each missing folder with 0700. Creating them one by one (rather
    // than with std::filesystem::create_directories) is what lets us give each the private mode.
    std::string partial;
    std::size_t start = 0;
    if (path[0] == '/') {
        partial = "/";
        start = 1;
    }
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string folder = path.substr(start, end - start);
        start = end + 1;
        if (folder.empty()) continue;
        if (!partial.empty() && partial.back() != '/') partial += '/';
        partial += folder;
        if (folder == "." || folder == "..") continue;
        if (::mkdir(partial.c_str(), 0700) == 0) {
            // The umask may have taken bits away; make the mode exactly 0700.
            ::chmod(partial.c_str(), 0700);
            continue;
        }
        if (errno != EEXIST)
            return IoStatus::Fail("cannot create folder " + partial + " (for " + path +
                                  "): " + Reason(errno));
        struct stat info {};
        if (::stat(partial.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return IoStatus::Fail("cannot create folder " + path + ": " + partial + " is not a folder");
    }
    return IoStatus::Ok();
}

void Files::SetFaultHook(std::function<bool(FileStep step, const std::string& path)> hook) {
    FaultHook() = std::move(hook);
}

}  // namespace platform
