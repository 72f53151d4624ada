#include "link/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace live {

namespace {

constexpr std::size_t kFlushBytes = 1 << 16;

// The umask, read without changing it for good (it is a process-wide setting).
mode_t Umask() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

}  // namespace

OutputFile::~OutputFile() { Abandon(); }

std::string OutputFile::Fail(const std::string& what) {
    if (error_.empty()) error_ = "cannot write '" + path_ + "': " + what;
    return error_;
}

std::string OutputFile::Open(const std::string& path) {
    Abandon();
    path_ = path;
    error_.clear();
    buffer_.clear();
    if (path == "-") {
        stdout_ = true;
        fd_ = STDOUT_FILENO;
        return {};
    }
    stdout_ = false;
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return Fail("Is a directory");
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail("Is a directory");
    std::string temp = dir + "." + name + ".part-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return Fail(std::strerror(errno));
    ::fchmod(fd, 0666 & ~Umask());  // as the file would have been made by a plain open
    fd_ = fd;
    temp_ = std::move(temp);
    return {};
}

bool OutputFile::Flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(std::strerror(errno));
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return true;
}

bool OutputFile::Write(std::string_view bytes) {
    if (fd_ < 0 || !error_.empty()) return false;
    buffer_.append(bytes);
    if (buffer_.size() >= kFlushBytes || stdout_) return Flush();  // a reader of stdout follows it live
    return true;
}

std::string OutputFile::Commit() {
    if (fd_ < 0) return error_.empty() ? Fail("the file was not opened") : error_;
    if (!error_.empty() || !Flush()) {
        const std::string why = error_;
        Abandon();
        return why;
    }
    if (stdout_) {
        fd_ = -1;
        return {};
    }
    if (::fsync(fd_) != 0) Fail(std::strerror(errno));
    if (::close(fd_) != 0) Fail(std::strerror(errno));
    fd_ = -1;
    if (error_.empty() && ::rename(temp_.c_str(), path_.c_str()) != 0) Fail(std::strerror(errno));
    if (!error_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return error_;
    }
    temp_.clear();
    return {};
}

void OutputFile::Abandon() {
    if (fd_ >= 0 && !stdout_) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

}  // namespace live
