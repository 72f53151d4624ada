/*
 * Replays a trace by feeding its lines, one at a time, to a Link that drives the tool. Open scans
 * the file once for its length and times, then Rewind sets up a fresh reader and Link at the first
 * line. Every way of moving forward is a loop of Peek, which holds the next line in next_, and
 * Take, which hands it to the Link. Seeks have no shortcut: they restore the tool, rewind and
 * replay from the start.
 */
#include "link/Player.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace live {

TracePlayer::TracePlayer(Tool& tool, LinkOptions options)
    : tool_(tool), options_(std::move(options)), link_(std::make_unique<Link>(tool, options_)) {}

TracePlayer::~TracePlayer() {
    link_.reset();
    if (fd_ >= 0) ::close(fd_);
}

std::string TracePlayer::Open(const std::string& path) {
    if (fd_ >= 0) ::close(fd_);
    path_ = path;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return path + ": cannot read the trace: " + std::strerror(errno);
    // Once through, for the length and the times.
    LineReader scan(fd_);
    std::string text;
    std::size_t length;
    lines_ = 0;
    double rx = 0;
    for (;;) {
        const LineReader::Result r = scan.Next(text, length);
        if (r == LineReader::End) break;
        if (r == LineReader::Failed) return path + ": cannot read the trace: " + std::strerror(errno);
        // A line too long to read has no time of its own, so it takes that of the line before it,
        // as Peek does when playing.
        rx = r == LineReader::Line ? ReadTraceLine(text, rx).Rx : rx;
        if (lines_ == 0) start_ = rx;
        end_ = rx;
        ++lines_;
    }
    start_state_ = CaptureStart(tool_);
    return Rewind();
}

std::string TracePlayer::Rewind() {
    // The scan in Open, or an earlier replay, left the shared descriptor further on in the file.
    if (::lseek(fd_, 0, SEEK_SET) != 0) return path_ + ": cannot read the trace: " + std::strerror(errno);
    reader_ = std::make_unique<LineReader>(fd_);
    link_.reset();  // first: its dimming goes with it
    link_ = std::make_unique<Link>(tool_, options_);
    link_->OnFinding = [this](const Finding& f) {
        if (OnFinding) OnFinding(f);
    };
    played_ = lineNo_ = 0;
    hasNext_ = false;
    // The clock starts at the first line's time, not at 0, so timed play begins with that line at
    // once.
    clock_ = lastRx_ = start_;
    error_.clear();
    return {};
}

bool TracePlayer::Peek() {
    // Repeated calls return the same held line until Take uses it up, so a loop may look at
    // next_.Rx and stop without losing the line.
    if (hasNext_) return true;
    if (!reader_) return false;
    std::string text;
    std::size_t length = 0;
    switch (reader_->Next(text, length)) {
        case LineReader::Line:
            next_ = ReadTraceLine(text, lastRx_);
            break;
        case LineReader::OverLong:
            next_ = {};
            next_.What = TraceLine::OverLong;
            next_.Rx = lastRx_;
            next_.Length = length;
            break;
        case LineReader::Failed:
            error_ = path_ + ": cannot read the trace: " + std::strerror(errno);
            return false;
        case LineReader::End:
            return false;
    }
    hasNext_ = true;
    return true;
}

// Needs a Peek that returned true, since it plays whatever next_ holds. With drive, a sample that
// was taken moves the tool at once; Advance passes false and leaves the showing to Frame.
void TracePlayer::Take(bool drive) {
    hasNext_ = false;
    ++lineNo_;
    ++played_;
    lastRx_ = next_.Rx;
    const Received r = next_.What == TraceLine::OverLong ? link_->ReceiveOverLong(next_.Length, next_.Rx, lineNo_)
                                                         : link_->Receive(next_.Text, next_.Rx, lineNo_);
    if (drive && r.What == Received::Taken && r.Of == Kind::Sample) link_->DriveLatest();
}

bool TracePlayer::Step() {
    if (!Peek()) return false;
    Take(true);
    clock_ = lastRx_;
    return true;
}

// A replay that draws nothing, and one frame of where it ends.
template <class F>
std::string TracePlayer::Quietly(F&& replay) {
    // The earlier setting is put back, also when the replay throws, so a caller that had already
    // suspended drawing keeps it suspended.
    const bool was = tool_.DrawingSuspended();
    tool_.SetDrawingSuspended(true);
    std::string why;
    try {
        why = replay();
    } catch (...) {
        tool_.SetDrawingSuspended(was);
        throw;
    }
    tool_.SetDrawingSuspended(was);
    tool_.RedrawState();
    return why;
}

std::string TracePlayer::RunToEnd(const std::function<void(std::int64_t, std::int64_t)>& progress) {
    return Quietly([&] {
        while (Peek()) {
            Take(true);
            clock_ = lastRx_;
            if (progress && played_ % 1024 == 0) progress(played_, lines_);
        }
        if (progress) progress(played_, lines_);
        return error_;
    });
}

// A target past the last line stops at the end; 0 leaves the tool as the trace found it.
std::string TracePlayer::SeekLine(std::int64_t lines) {
    return Quietly([&] {
        RestoreStart(tool_, start_state_);
        if (std::string why = Rewind(); !why.empty()) return why;
        while (played_ < lines && Peek()) Take(true);
        clock_ = lastRx_;
        return error_;
    });
}

std::string TracePlayer::SeekTime(double t) {
    return Quietly([&] {
        RestoreStart(tool_, start_state_);
        if (std::string why = Rewind(); !why.empty()) return why;
        while (Peek() && next_.Rx <= t) Take(true);
        // The clock takes t itself, even between lines: with lines at 1, 2 and 3, a seek to 2.5
        // plays two, and the third is due half a second of trace time later.
        clock_ = t;
        return error_;
    });
}

void TracePlayer::Advance(double seconds) {
    if (!paused_ && seconds > 0) clock_ += seconds * speed_;
    while (Peek() && next_.Rx <= clock_) Take(false);
    // Runs when paused too, with the clock standing still. However many lines fell due, the tool
    // is shown once per call.
    link_->Frame(clock_);
}

}  // namespace live
