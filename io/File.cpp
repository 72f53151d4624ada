/*
 * Writes files by streaming bytes into a temporary in the target's own folder and renaming it over
 * the target at the end, and reads regular files whole up to a byte cap. FileWriter runs Open,
 * then Write as often as needed, then Commit; the three share fd_, temporary_ and error_, and
 * destruction before a successful Commit removes the temporary. MakeTemporary and CommitTemporary
 * take the same steps for a caller that fills the temporary by name. The writing functions return
 * an empty string for success, while ReadInputFile returns a ReadFailure.
 */
#include "io/File.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace io {

namespace {

std::string Quote(const std::string& path) { return "'" + path + "'"; }

// The folder part and the name part of a path ("a/b.png" -> "a", "b.png"; "b.png" -> ".").
std::pair<std::string, std::string> Split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    // A slash at index 0 is the root itself: "/b.png" gives "/" and "b.png", not an empty folder.
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Eight letters and digits no other run will pick: the kernel's randomness, or the clock,
// the process and a counter where that is not to be had.
std::string RandomTag() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[8];
    // GRND_NONBLOCK makes the call fail rather than wait for the kernel's pool, and a short count
    // is treated as a failure too.
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        static std::atomic<unsigned> counter{0};
        // The counter keeps two calls within one clock tick apart.
        unsigned long long mix =
            static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (static_cast<unsigned long long>(::getpid()) << 32) ^ (counter++ * 0x9E3779B97F4A7C15ull);
        for (unsigned char& b : bytes) {
            mix = mix * 6364136223846793005ull + 1442695040888963407ull;
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods.
            b = static_cast<unsigned char>(mix >> 56);
        }
    }
    std::string tag;
    // sizeof counts the closing zero, hence the - 1: 62 characters, so byte 255 gives 255 % 62 =
    // 7, "H".
    for (unsigned char b : bytes) tag += kAlphabet[b % (sizeof kAlphabet - 1)];
    return tag;
}

// The file a target names: a link's own file, so the link stays a link.
std::string Place(const std::string& path) {
    struct stat st;
    // lstat looks at the link itself, where stat would follow it. A path that does not exist yet
    // comes back unchanged.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return path;  // a dangling link is replaced
    return resolved;
}

// Creates a temporary of our own beside `place`: its file descriptor, or -1 with errno.
int CreateTemporary(const std::string& place, std::string& temporary) {
    const std::size_t slash = place.rfind('/');
    // The folder keeps its slash, or is empty for a bare name, so the parts simply join. Staying
    // in the target's folder matters because rename cannot cross file systems.
    const std::string folder = slash == std::string::npos ? std::string() : place.substr(0, slash + 1);
    std::string name = place.substr(folder.size());
    constexpr std::size_t kTagBytes = 1 + 8 + 5;  // ".XXXXXXXX.part"
    // With a NAME_MAX of 255, a name longer than 241 bytes is cut to 241 to leave room for the 14
    // added ones.
    if (name.size() + kTagBytes > NAME_MAX) name.resize(NAME_MAX - kTagBytes);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + name + "." + RandomTag() + ".part";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another tag; other errors go straight back. The name
        // is cleared on failure so that Abandon never unlinks a file that was not created here.
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0) temporary.clear();
            return fd;
        }
    }
    temporary.clear();
    errno = EEXIST;
    return -1;
}

// A target that is a folder cannot take a file's place; a file the user may not write
// stays as it is, as writing it in place would have left it.
int TargetError(const std::string& place) {
    struct stat st;
    // A target that cannot be examined is usually just not there yet; a missing folder shows up
    // when the temporary is created.
    if (::stat(place.c_str(), &st) != 0) return 0;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    // rename asks for write permission on the folder, not on the file, so without this test a
    // read-only target would be replaced.
    if (::access(place.c_str(), W_OK) != 0) return errno;
    return 0;
}

// The rename itself is kept when the machine stops: the folder's entry written too.
void SyncFolder(const std::string& place) {
    const int dir = ::open(Split(place).first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);  // some file systems cannot; the rename is done all the same
    ::close(dir);
}

const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

std::string Reason(int error) { return std::strerror(error); }

std::string CannotWrite(const std::string& path, int error) {
    return "cannot write " + Quote(path) + ": " + Reason(error);
}

//-----------------------------------------------------------------------------
// The writer
//-----------------------------------------------------------------------------

FileWriter::~FileWriter() { Abandon(); }

// The member initialisers have already set fd_ to -1 and left temporary_ empty, so the Abandon
// inside the assignment finds nothing to remove.
FileWriter::FileWriter(FileWriter&& other) noexcept { *this = std::move(other); }

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
    if (this != &other) {
        Abandon();
        fd_ = std::exchange(other.fd_, -1);
        sync_ = other.sync_;
        target_ = std::move(other.target_);
        place_ = std::move(other.place_);
        temporary_ = std::move(other.temporary_);
        error_ = std::move(other.error_);
        // A moved-from string may still hold text, and a name left there would let the other
        // writer's destructor unlink the file this one now owns.
        other.temporary_.clear();
    }
    return *this;
}

std::string FileWriter::Open(const std::string& path, Sync sync) {
    // Reopening a writer drops its uncommitted temporary and, below, its old error.
    Abandon();
    target_ = path;
    place_ = Place(path);
    sync_ = sync;
    error_.clear();
    if (path.empty()) return error_ = "cannot write a file without a name";
    if (const int e = TargetError(place_)) return error_ = CannotWrite(path, e);
    fd_ = CreateTemporary(place_, temporary_);
    if (fd_ < 0) return error_ = CannotWrite(path, errno);
    // A file replaced keeps its permissions.
    struct stat st;
    // The temporary was created with 0666 less the umask, so the old file's mode is copied before
    // any byte is written.
    if (::stat(place_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd_, st.st_mode & 07777);
    return {};
}

std::string FileWriter::Write(std::string_view bytes) {
    if (!error_.empty()) return error_;
    if (fd_ < 0) return error_ = "cannot write " + Quote(target_) + ": it is not open";
    // write may take fewer bytes than offered: if 4 of 10 go, the view moves on and the next turn
    // offers 6.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return error_ = CannotWrite(target_, errno);
        }
        if (n == 0) return error_ = CannotWrite(target_, ENOSPC);  // a write that takes nothing and says nothing
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

std::string FileWriter::Commit() {
    if (error_.empty() && fd_ < 0) error_ = "cannot write " + Quote(target_) + ": it is not open";
    // The bytes are synced before the rename, so that after a crash the target's name does not
    // lead to a file whose contents never arrived. EINVAL means the descriptor cannot be synced
    // and is let pass.
    if (error_.empty() && sync_ == Sync::Yes && ::fsync(fd_) != 0 && errno != EINVAL)
        error_ = CannotWrite(target_, errno);
    if (fd_ >= 0) {
        const int closed = ::close(fd_);
        const int closeError = errno;
        // Marked closed whatever close returned, since a second close in Abandon could hit a
        // descriptor number already reused.
        fd_ = -1;
        if (error_.empty() && closed != 0 && closeError != EINTR) error_ = CannotWrite(target_, closeError);
    }
    if (error_.empty() && ::rename(temporary_.c_str(), place_.c_str()) != 0) error_ = CannotWrite(target_, errno);
    if (!error_.empty()) {
        std::string error = error_;
        Abandon();
        return error;
    }
    // The name no longer exists after the rename; clearing it leaves the destructor nothing to
    // unlink.
    temporary_.clear();
    if (sync_ == Sync::Yes) SyncFolder(place_);
    return {};
}

// Can be called repeatedly. It leaves error_ alone, so after a failure Write keeps returning the
// same message until the next Open.
void FileWriter::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

std::string WriteFile(const std::string& path, std::string_view bytes, Sync sync) {
    FileWriter file;
    if (std::string e = file.Open(path, sync); !e.empty()) return e;
    if (std::string e = file.Write(bytes); !e.empty()) return e;
    return file.Commit();
}

std::string CheckWritable(const std::string& path) {
    FileWriter probe;
    return probe.Open(path, Sync::No);  // and removed as it goes
}

std::string MakeTemporary(const std::string& path, std::string& temporary) {
    temporary.clear();
    const std::string place = Place(path);
    if (const int e = TargetError(place)) return CannotWrite(path, e);
    const int fd = CreateTemporary(place, temporary);
    if (fd < 0) return CannotWrite(path, errno);
    ::close(fd);
    return {};
}

// The place is worked out again from `path`, so pass the same path as to MakeTemporary. On failure
// the temporary is already removed.
std::string CommitTemporary(const std::string& temporary, const std::string& path, Sync sync) {
    const std::string place = Place(path);
    std::string error;
    if (sync == Sync::Yes) {
        // fsync flushes the file's data whichever descriptor wrote it, so a fresh one will do.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0 || (::fsync(fd) != 0 && errno != EINVAL)) error = CannotWrite(path, errno);
        if (fd >= 0) ::close(fd);
    }
    if (error.empty() && ::rename(temporary.c_str(), place.c_str()) != 0) error = CannotWrite(path, errno);
    if (!error.empty()) {
        ::unlink(temporary.c_str());
        return error;
    }
    if (sync == Sync::Yes) SyncFolder(place);
    return {};
}

//-----------------------------------------------------------------------------
// Inputs
//-----------------------------------------------------------------------------

std::string SizeText(std::size_t bytes) {
    // Only exact multiples get the larger unit: 65536 is "64 KiB", but 1536 stays "1536 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// An empty file succeeds with empty `bytes`, so only the returned ReadFailure tells it from an
// error.
ReadFailure ReadInputFile(const std::string& path, std::size_t maxBytes, std::string& bytes) {
    bytes.clear();
    // Without O_NONBLOCK opening a FIFO waits for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {errno, Reason(errno)};
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    // The open descriptor is examined, not the path, so the file checked is the one read.
    if (::fstat(fd, &st) != 0) return {errno, Reason(errno)};
    if (S_ISDIR(st.st_mode)) return {EISDIR, Reason(EISDIR)};
    if (!S_ISREG(st.st_mode)) return {0, std::string("it is ") + KindOf(st.st_mode) + ", not a file"};
    const std::string tooLarge = "it is larger than " + SizeText(maxBytes);
    // Tested before reserve, so an oversized file costs no memory.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return {0, tooLarge};
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            bytes.clear();
            return {e, Reason(e)};
        }
        if (n == 0) return {};
        // Checked before appending, so `bytes` never exceeds the cap; exactly maxBytes still
        // passes.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {  // it grew while read
            bytes.clear();
            return {0, tooLarge};
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    // Inode numbers are unique only within one device, so both must match.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace io
