// Files and standard input/output.
//
// [SECTION] AtomicFile
// [SECTION] Reader
// [SECTION] Writer
#include "net/Files.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

namespace net {

namespace {

// Runs files and standard streams as endpoints, each with a thread of its own. A reader's thread
// reads chunks, has LineSplitter cut them into lines and pushes these into the mailbox; a writer's
// Send appends to a queue that its thread drains in batches. Output to a path goes through
// AtomicFile and reaches the target only when Close commits, while standard output is written
// batch by batch. Each endpoint's mutex guards its health record, and in the writer the queue and
// stop flag too. Start completes the object before launching its thread, and closing or destroying
// it joins that thread first.
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kFileQueueBytes = 8 * 1024 * 1024;  // a file's writer makes Send wait beyond this

// write may take fewer bytes than offered, so the loop goes on with the remainder: if 6 of 10 are
// taken, the last 4 are offered again. On false, errno still holds the cause for the caller to
// read.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] AtomicFile
//-----------------------------------------------------------------------------

// A file output goes through the program's one writer (io/File.h): a private temporary
// beside the target, every write checked, renamed over the target only when whole.
std::unique_ptr<AtomicFile> AtomicFile::Create(const std::string& target, std::string* error) {
    // The constructor is private, so std::make_unique cannot reach it.
    auto file = std::unique_ptr<AtomicFile>(new AtomicFile());
    if (std::string e = file->file_.Open(target); !e.empty()) {
        *error = e;
        return nullptr;
    }
    return file;
}

// This runs after a successful Commit too, so it relies on Abandon leaving a committed target
// alone.
AtomicFile::~AtomicFile() { Abort(); }

bool AtomicFile::Write(std::string_view data, std::string* error) {
    if (std::string e = file_.Write(data); !e.empty()) {
        *error = e + "; nothing was kept";
        return false;
    }
    return true;
}

bool AtomicFile::Commit(std::string* error) {
    if (std::string e = file_.Commit(); !e.empty()) {
        *error = e + "; nothing was kept";
        return false;
    }
    return true;
}

void AtomicFile::Abort() { file_.Abandon(); }

//-----------------------------------------------------------------------------
// [SECTION] Reader
//-----------------------------------------------------------------------------

std::unique_ptr<FileReader> FileReader::Start(const std::string& path, const Options& options, std::string* error) {
    // Descriptor 0 is standard input, used when path is empty.
    int fd = 0;
    if (!path.empty()) {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            *error = path + ": cannot open it (" + ErrnoText(errno) + ")";
            return nullptr;
        }
        // Opening a folder read-only succeeds and only read would fail, so it is refused here,
        // where the caller still gets the error directly.
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            close(fd);
            *error = path + ": is a folder; give a file of JSON Lines";
            return nullptr;
        }
    }
    std::unique_ptr<FileReader> r(new FileReader(path, options, fd));
    // Started only after the constructor is done, because Run uses members declared after thread_,
    // such as mutex_. The raw pointer stays valid when the unique_ptr is moved, and Close joins
    // before the object goes.
    r->thread_ = std::thread([p = r.get()] { p->Run(); });
    return r;
}

FileReader::FileReader(const std::string& path, const Options& options, int fd)
    : path_(path), options_(options), inbox_(options.bounds.value_or(MailboxBounds::Lossless())), fd_(fd) {
    // Set before the thread exists, so the first line already finds the callback in place.
    inbox_.SetNotify(options_.notify);
    health_.connected = true;
}

FileReader::~FileReader() { Close(); }

std::string FileReader::Close() {
    // The flag comes before the signal, so the woken thread sees it. The poll in Run has no
    // timeout, so without Signal the join could wait forever on a silent input. The descriptor is
    // closed after the join, as Run may still be using it. A second call finds no thread to join
    // and fd_ at -1.
    stop_ = true;
    inbox_.Close();
    wake_.Signal();
    if (thread_.joinable()) thread_.join();
    if (fd_ > 0) close(fd_);  // standard input stays open
    fd_ = -1;
    std::lock_guard lock(mutex_);
    health_.connected = false;
    health_.ended = true;
    return {};
}

std::string FileReader::Describe() const { return path_.empty() ? "-" : path_; }

void FileReader::Run() {
    BlockBrokenPipe();
    LineSplitter splitter(options_.maxLineBytes);
    char buf[kReadChunk];
    const std::string name = Describe() == "-" ? "standard input" : path_;
    auto push = [&](std::string&& line) {
        // The classifier must see the text before std::move gives it away. It and Push run outside
        // mutex_, so a slow one does not hold up ReadHealth.
        const Channel ch = options_.classify ? options_.classify(line) : Channel::Other;
        inbox_.Push(ch, 0, std::move(line), SteadySeconds());
        std::lock_guard lock(mutex_);
        health_.linesReceived++;
    };
    auto invalid = [&](std::string_view why) {
        std::lock_guard lock(mutex_);
        health_.invalidLines++;
        health_.lastInvalid = name + ": " + std::string(why);
    };
    while (!stop_) {
        pollfd p[2] = {{fd_, POLLIN, 0}, {wake_.fd(), POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Looked at before the data, so a Close wins over input that is still waiting to be read.
        if (p[1].revents || stop_) break;
        // With the wake descriptor quiet, poll returned because of fd_. Hang-ups and errors count
        // as well, and read turns them into an end or an error.
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            std::lock_guard lock(mutex_);
            health_.lastError = name + ": cannot read (" + ErrnoText(errno) + ")";
            break;
        }
        // Zero bytes mean the end, so a regular file is not watched for later growth. Finish gets
        // only push, so a remainder without a newline is not counted as invalid here.
        if (n == 0) {
            splitter.Finish(push);
            break;
        }
        {
            // The lock ends before Feed, whose push and invalid callbacks take the same
            // non-recursive mutex and would deadlock.
            std::lock_guard lock(mutex_);
            health_.bytesReceived += static_cast<std::uint64_t>(n);
        }
        splitter.Feed(std::string_view(buf, static_cast<std::size_t>(n)), push, invalid);
    }
    std::lock_guard lock(mutex_);
    health_.connected = false;
    health_.ended = true;
}

bool FileReader::Send(Channel, std::string_view, PeerId) {
    std::lock_guard lock(mutex_);
    health_.sendDropped++;
    return false;
}

Health FileReader::ReadHealth() const {
    // The mailbox keeps this count itself, so it is put into the copy; asking before the lock
    // keeps the two calls from nesting.
    const std::uint64_t dropped = inbox_.Dropped();
    std::lock_guard lock(mutex_);
    Health h = health_;
    h.droppedLines = dropped;
    return h;
}

//-----------------------------------------------------------------------------
// [SECTION] Writer
//-----------------------------------------------------------------------------

std::unique_ptr<FileWriter> FileWriter::Start(const std::string& path, const Options& options, std::string* error) {
    std::unique_ptr<AtomicFile> file;
    if (!path.empty()) {
        // Created on the caller's thread, so a target that cannot be written is reported by Start.
        file = AtomicFile::Create(path, error);
        if (!file) return nullptr;
    }
    std::unique_ptr<FileWriter> w(new FileWriter(path, options, std::move(file)));
    w->thread_ = std::thread([p = w.get()] { p->Run(); });
    return w;
}

FileWriter::FileWriter(const std::string& path, const Options& options, std::unique_ptr<AtomicFile> file)
    : path_(path), options_(options), file_(std::move(file)) {
    health_.connected = true;
    // Placed straight in the queue before the thread starts, so nothing can precede it. The count
    // of 1 makes a later SetGreeting do nothing.
    if (!options.greeting.empty()) {
        queue_ = options.greeting + "\n";
        health_.linesSent = 1;
    }
}

FileWriter::~FileWriter() {
    // Stop lets the thread write what is queued, so standard output still gets its lines; a file
    // that was not committed is then discarded.
    Stop();
    if (file_) file_->Abort();
}

std::string FileWriter::Describe() const { return path_.empty() ? "-" : path_; }

void FileWriter::Stop() {
    {
        // Setting the flag under the mutex keeps Run from missing the notification between testing
        // its condition and going to sleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::string FileWriter::Close() {
    // Called before the lock is taken, since Run needs the mutex to finish and the join would
    // never return.
    Stop();
    std::lock_guard lock(mutex_);
    // closed_ keeps a second call from committing again; it returns the same error_. A write error
    // also skips the commit, so a partial file does not replace the target.
    if (!closed_ && file_) {
        std::string error;
        if (error_.empty() && !file_->Commit(&error)) error_ = error;
        file_->Abort();  // after a failed write: the temporary goes
    }
    closed_ = true;
    health_.connected = false;
    health_.ended = true;
    return error_;
}

void FileWriter::Run() {
    BlockBrokenPipe();
    std::string batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            // A stop alone does not end the loop: lines still queued are taken and written first.
            if (queue_.empty()) return;  // stopped, everything written
            // The swap empties the queue without copying, and the write then runs unlocked, so
            // Send can go on queueing meanwhile.
            batch.swap(queue_);
        }
        cv_.notify_all();  // a Send waiting for room
        std::string error;
        bool ok;
        if (file_) {
            ok = file_->Write(batch, &error);
        } else {
            // Descriptor 1 is standard output. EPIPE is seen only if SIGPIPE does not end the
            // process first, and errno must be read before another call changes it.
            ok = WriteAll(1, batch);
            if (!ok)
                error = errno == EPIPE ? "standard output was closed by its reader"
                                       : "cannot write to standard output (" + ErrnoText(errno) + ")";
        }
        batch.clear();
        std::lock_guard lock(mutex_);
        if (!ok) {
            // Kept for Close, which returns it and leaves the target untouched.
            if (error_.empty()) error_ = error;
            health_.lastError = error;
            health_.connected = false;
            health_.ended = true;
            stop_ = true;
            queue_.clear();
            return;
        }
    }
}

bool FileWriter::Send(Channel, std::string_view line, PeerId) {
    {
        std::unique_lock lock(mutex_);
        if (stop_) {
            health_.sendDropped++;
            return false;
        }
        if (file_) {
            // A file never drops: past the bound, wait for the disk.
            cv_.wait(lock, [&] { return stop_ || queue_.size() + line.size() < kFileQueueBytes; });
            // The wait ends for room or for a stop, so the flag has to be tested again.
            if (stop_) {
                health_.sendDropped++;
                return false;
            }
        } else if (queue_.size() + line.size() + 1 > options_.sendBufferBytes) {
            // The bound counts the newline: with a limit of 1048576 and 1048570 bytes queued, a
            // line of 5 fits and one of 6 is dropped.
            health_.sendDropped++;
            return false;
        }
        queue_.append(line);
        queue_.push_back('\n');
        // Counted when queued, which lets SetGreeting see lines the thread has not written yet.
        health_.linesSent++;
    }
    cv_.notify_all();
    return true;
}

void FileWriter::SetGreeting(Channel, std::string line) {
    // A file has one reader, who meets it at its start: the greeting goes first if
    // nothing has been written yet.
    {
        std::lock_guard lock(mutex_);
        // A line already queued, or a greeting from the options, makes this call do nothing. The
        // lock must end before Send, which takes the same mutex.
        if (health_.linesSent != 0 || line.empty()) return;
    }
    Send(Channel::Hello, line);
}

Health FileWriter::ReadHealth() const {
    std::lock_guard lock(mutex_);
    return health_;
}

}  // namespace net
