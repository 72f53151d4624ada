/*
 * Gathers bytes in memory and passes them in blocks to the file writer or to descriptor 1. Open
 * comes first, then any number of Writes, then Commit, which sends what is still buffered. The
 * first failure is kept in error_, and from then on Write refuses and Commit abandons the file.
 */
#include "link/OutputFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace live {

namespace {

constexpr std::size_t kFlushBytes = 1 << 16;

}  // namespace

OutputFile::~OutputFile() { Abandon(); }

std::string OutputFile::Fail(const std::string& what) {
    // The first error wins: a later one is dropped, and the caller is given the earlier text.
    if (error_.empty()) error_ = what;
    return error_;
}

// A file goes through the program's one writer (io/File.h); standard output is written as
// it goes, so a reader of it follows the stream live.
std::string OutputFile::Open(const std::string& path) {
    Abandon();
    path_ = path;
    error_.clear();
    buffer_.clear();
    stdout_ = path == "-";
    if (stdout_) return {};
    if (std::string e = file_.Open(path); !e.empty()) return Fail(e);
    return {};
}

bool OutputFile::Flush() {
    if (!stdout_) {
        if (std::string e = file_.Write(buffer_); !e.empty()) {
            Fail(e);
            return false;
        }
        buffer_.clear();
        return true;
    }
    // write() may take only part: of 100 bytes it may accept 60, and the next round sends the 40
    // from offset 60. EINTR means nothing was written, so the same piece is tried again.
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("cannot write to standard output: " + std::string(std::strerror(errno)));
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return true;
}

bool OutputFile::Write(std::string_view bytes) {
    if (!IsOpen() || !error_.empty()) return false;
    buffer_.append(bytes);
    if (buffer_.size() >= kFlushBytes || stdout_) return Flush();
    return true;
}

std::string OutputFile::Commit() {
    if (!IsOpen()) return error_.empty() ? Fail("cannot write '" + path_ + "': the file was not opened") : error_;
    if (!error_.empty() || !Flush()) {
        const std::string why = error_;
        Abandon();
        return why;
    }
    if (stdout_) {
        stdout_ = false;
        return {};
    }
    if (std::string e = file_.Commit(); !e.empty()) return Fail(e);
    return {};
}

void OutputFile::Abandon() {
    file_.Abandon();
    stdout_ = false;
}

}  // namespace live
