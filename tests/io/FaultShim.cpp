// A disk that fails on purpose, preloaded (LD_PRELOAD) into a test or a program it runs.
// It acts only on files opened for writing under one folder, and only while told to:
//
//   KELVORIN_FAULT_DIR=/abs/folder
//   KELVORIN_FAULT=full:N         the folder's disk is full after N bytes: writes past them
//                                 write what fits, then fail with ENOSPC
//   KELVORIN_FAULT=readonly       a read-only file system: opening for writing, making a
//                                 folder or renaming there fails with EROFS
//   KELVORIN_FAULT=signal:N:SIG   the process gets signal SIG once N bytes are written there
//                                 (a Ctrl+C in the middle of a write), and the write goes on
//
// The count starts again whenever KELVORIN_FAULT changes or is set anew. Everything else passes through
// to the C library untouched.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

enum class Mode { None, Full, ReadOnly, Signal };

constexpr int kMaxFd = 1 << 16;
std::atomic<unsigned char> gWatched[kMaxFd];  // opened for writing under the folder
std::mutex gMutex;
std::string gSpec;       // KELVORIN_FAULT as last seen
long long gWritten = 0;  // bytes written under the folder since then
bool gSignalled = false;

struct Fault {
    Mode mode = Mode::None;
    long long limit = 0;
    int signal = 0;
    std::string folder;  // with a trailing '/'
};

// What the environment asks for now; the count restarts when it changed.
Fault Current() {
    Fault f;
    const char* spec = std::getenv("KELVORIN_FAULT");
    const char* dir = std::getenv("KELVORIN_FAULT_DIR");
    if (!spec || !dir || !*dir) {
        std::lock_guard lock(gMutex);
        gSpec.clear();  // the same fault set again later counts from nothing
        return f;
    }
    {
        std::lock_guard lock(gMutex);
        if (gSpec != spec) {
            gSpec = spec;
            gWritten = 0;
            gSignalled = false;
        }
    }
    f.folder = dir;
    if (f.folder.back() != '/') f.folder += '/';
    if (std::strncmp(spec, "full:", 5) == 0) {
        f.mode = Mode::Full;
        f.limit = std::atoll(spec + 5);
    } else if (std::strcmp(spec, "readonly") == 0) {
        f.mode = Mode::ReadOnly;
    } else if (std::strncmp(spec, "signal:", 7) == 0) {
        f.mode = Mode::Signal;
        f.limit = std::atoll(spec + 7);
        const char* colon = std::strchr(spec + 7, ':');
        f.signal = colon ? std::atoi(colon + 1) : SIGTERM;
    }
    return f;
}

// The path as an absolute one, "." and ".." taken out (links are not followed).
std::string Absolute(int dirfd, const char* path) {
    std::string full;
    if (path[0] == '/') {
        full = path;
    } else {
        char base[PATH_MAX];
        if (dirfd == AT_FDCWD) {
            if (!getcwd(base, sizeof base)) return path;
        } else {
            char link[64];
            std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
            const ssize_t n = readlink(link, base, sizeof base - 1);
            if (n < 0) return path;
            base[n] = '\0';
        }
        full = std::string(base) + "/" + path;
    }
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= full.size()) {
        const std::size_t j = full.find('/', i);
        const std::string part = full.substr(i, j == std::string::npos ? std::string::npos : j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (j == std::string::npos) break;
        i = j + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

bool Under(const Fault& f, int dirfd, const char* path) {
    if (f.mode == Mode::None || !path) return false;
    const std::string abs = Absolute(dirfd, path) + "/";
    return abs.compare(0, f.folder.size(), f.folder) == 0;
}

template <class F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool Writes(int flags) { return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)); }

// Opening: refused on a read-only disk, watched otherwise.
template <class Open>
int Opened(int dirfd, const char* path, int flags, Open open) {
    const Fault f = Current();
    const bool under = Writes(flags) && Under(f, dirfd, path);
    if (under && f.mode == Mode::ReadOnly) {
        errno = EROFS;
        return -1;
    }
    const int fd = open();
    if (fd >= 0 && fd < kMaxFd) gWatched[fd] = under;
    return fd;
}

// Whether a watched descriptor still is the file it was: one closed where the C library
// closes it itself (fclose, closedir) may have been taken by a socket since.
bool StillUnder(const Fault& f, int fd) {
    char link[64], target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = '\0';
    return Under(f, AT_FDCWD, target);
}

// How much of `want` bytes the disk takes now (-1: none, ENOSPC), and a signal to raise.
long long Allow(int fd, long long want, int& signal) {
    signal = 0;
    if (fd < 0 || fd >= kMaxFd || !gWatched[fd]) return want;
    const Fault f = Current();
    if (!StillUnder(f, fd)) {
        gWatched[fd] = 0;
        return want;
    }
    std::lock_guard lock(gMutex);
    if (f.mode == Mode::Full) {
        const long long room = f.limit - gWritten;
        if (room <= 0 && want > 0) return -1;
        want = want < room ? want : room;
    }
    gWritten += want;
    if (f.mode == Mode::Signal && !gSignalled && gWritten >= f.limit) {
        gSignalled = true;
        signal = f.signal;
    }
    return want;
}

}  // namespace

extern "C" {

int kelvorin_fault_shim = 1;  // found by a test with dlsym: the shim is loaded

#define OPEN_MODE(flags)                               \
    mode_t mode = 0;                                   \
    if ((flags) & (O_CREAT | O_TMPFILE)) {             \
        va_list args;                                  \
        va_start(args, flags);                         \
        mode = static_cast<mode_t>(va_arg(args, int)); \
        va_end(args);                                  \
    }

int open(const char* path, int flags, ...) {
    OPEN_MODE(flags);
    static auto real = Next<int (*)(const char*, int, ...)>("open");
    return Opened(AT_FDCWD, path, flags, [&] { return real(path, flags, mode); });
}
int open64(const char* path, int flags, ...) {
    OPEN_MODE(flags);
    static auto real = Next<int (*)(const char*, int, ...)>("open64");
    return Opened(AT_FDCWD, path, flags, [&] { return real(path, flags, mode); });
}
int openat(int dirfd, const char* path, int flags, ...) {
    OPEN_MODE(flags);
    static auto real = Next<int (*)(int, const char*, int, ...)>("openat");
    return Opened(dirfd, path, flags, [&] { return real(dirfd, path, flags, mode); });
}
int openat64(int dirfd, const char* path, int flags, ...) {
    OPEN_MODE(flags);
    static auto real = Next<int (*)(int, const char*, int, ...)>("openat64");
    return Opened(dirfd, path, flags, [&] { return real(dirfd, path, flags, mode); });
}
int creat(const char* path, mode_t mode) { return open(path, O_WRONLY | O_CREAT | O_TRUNC, mode); }
int creat64(const char* path, mode_t mode) { return open64(path, O_WRONLY | O_CREAT | O_TRUNC, mode); }

int close(int fd) {
    static auto real = Next<int (*)(int)>("close");
    if (fd >= 0 && fd < kMaxFd) gWatched[fd] = 0;
    return real(fd);
}

ssize_t write(int fd, const void* buf, size_t n) {
    static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    int signal;
    const long long allowed = Allow(fd, static_cast<long long>(n), signal);
    if (allowed < 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t done = real(fd, buf, static_cast<size_t>(allowed));
    if (signal) raise(signal);
    return done;
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
    static auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    int signal;
    const long long allowed = Allow(fd, static_cast<long long>(n), signal);
    if (allowed < 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t done = real(fd, buf, static_cast<size_t>(allowed), offset);
    if (signal) raise(signal);
    return done;
}
ssize_t pwrite64(int fd, const void* buf, size_t n, off_t offset) { return pwrite(fd, buf, n, offset); }

ssize_t writev(int fd, const struct iovec* iov, int count) {
    static auto real = Next<ssize_t (*)(int, const struct iovec*, int)>("writev");
    long long want = 0;
    for (int i = 0; i < count; ++i) want += static_cast<long long>(iov[i].iov_len);
    int signal;
    long long allowed = Allow(fd, want, signal);
    if (allowed < 0) {
        errno = ENOSPC;
        return -1;
    }
    std::vector<struct iovec> cut;
    for (int i = 0; i < count && allowed > 0; ++i) {
        struct iovec v = iov[i];
        if (static_cast<long long>(v.iov_len) > allowed) v.iov_len = static_cast<size_t>(allowed);
        allowed -= static_cast<long long>(v.iov_len);
        cut.push_back(v);
    }
    const ssize_t done = real(fd, cut.data(), static_cast<int>(cut.size()));
    if (signal) raise(signal);
    return done;
}

int mkdir(const char* path, mode_t mode) {
    static auto real = Next<int (*)(const char*, mode_t)>("mkdir");
    const Fault f = Current();
    if (f.mode == Mode::ReadOnly && Under(f, AT_FDCWD, path)) {
        errno = EROFS;
        return -1;
    }
    return real(path, mode);
}

int rename(const char* from, const char* to) {
    static auto real = Next<int (*)(const char*, const char*)>("rename");
    const Fault f = Current();
    if (f.mode == Mode::ReadOnly && (Under(f, AT_FDCWD, from) || Under(f, AT_FDCWD, to))) {
        errno = EROFS;
        return -1;
    }
    return real(from, to);
}

}  // extern "C"
