// A headless session of the virtual tool over standard input and output.
#include "qt/CommandSession.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/Tool.h"
#include "ui/Timer.h"

namespace {

// A request is short: a longer line is handed over cut after kMaxLine + 1 bytes, and
// answered as too long.
constexpr std::size_t kMaxLine = vtool::kMaxLineBytes;

// On the fast clock, how long the client is given to follow an answer with its next
// request before the clock jumps on (real ms).
constexpr int kFastGraceMs = 2;

std::int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Whole lines from a descriptor, read as they come.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    // The next whole line already read, if any ("" for an empty one).
    std::optional<std::string> Take() {
        for (;;) {
            const std::size_t end = buffer_.find('\n');
            if (skipping_) {  // the tail of a line already answered
                if (end == std::string::npos) {
                    buffer_.clear();
                    return std::nullopt;
                }
                buffer_.erase(0, end + 1);
                skipping_ = false;
                continue;
            }
            if (end == std::string::npos) {
                if (buffer_.size() > kMaxLine) {  // no end in sight: its start is answered, the rest dropped
                    skipping_ = true;
                    std::string head = buffer_.substr(0, kMaxLine + 1);
                    buffer_.clear();
                    return head;
                }
                if (eof_ && !buffer_.empty()) return std::exchange(buffer_, {});  // the last line, unended
                return std::nullopt;
            }
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
    }
    // Waits up to timeoutMs (-1: for ever) for more input. False once the input is over.
    bool Fill(int timeoutMs) {
        if (eof_) return false;
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0 && errno != EINTR) return Over(std::strerror(errno));
        if (ready <= 0) return true;
        char chunk[65536];
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
        if (n < 0) return Over(std::strerror(errno));
        if (n == 0) {
            eof_ = true;
            return !buffer_.empty();
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    bool Ended() const { return eof_ && buffer_.empty(); }
    // Whether input is waiting to be read, or comes within waitMs.
    bool Ready(int waitMs) {
        if (buffer_.find('\n') != std::string::npos || (eof_ && !buffer_.empty())) return true;
        if (eof_) return false;
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, waitMs) > 0;
    }
    const std::string& Error() const { return error_; }

private:
    bool Over(std::string why) {
        error_ = std::move(why);
        eof_ = true;
        return false;
    }
    int fd_;
    std::string buffer_, error_;
    bool eof_ = false, skipping_ = false;
};

}  // namespace

int RunCommandSession(HeadlessRun& run, const CommandSessionOptions& options) {
    int fd = STDIN_FILENO;
    if (options.Commands != "-") {
        fd = ::open(options.Commands.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::fprintf(stderr, "kelvorin: --commands: cannot read '%s': %s\n", options.Commands.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    struct Closer {
        int fd;
        ~Closer() {
            if (fd != STDIN_FILENO) ::close(fd);
        }
    } closer{fd};
    std::signal(SIGPIPE, SIG_IGN);  // a reader gone is a failed write, told below

    vtool::Engine engine(run.Form, options.Settings, options.Clock);
    LineReader input(fd);
    const std::int64_t started = SteadyMs();
    bool written = true;
    // Each batch of answers ends an event of the tool: its frame is presented, and the
    // tool's own timers follow the virtual clock.
    const auto send = [&](const std::vector<vtool::Out>& lines) {
        for (const vtool::Out& o : lines)
            if (written && (std::fputs(o.line.c_str(), stdout) < 0 || std::fputc('\n', stdout) < 0)) written = false;
        if (written && !lines.empty() && std::fflush(stdout) != 0) written = false;
        run.Form.PresentPending();
        if (const std::int64_t behind = engine.Time() - run.Clock.Now(); behind > 0) run.Clock.Advance(behind);
    };
    const auto now = [&] { return SteadyMs() - started; };
    const auto handle = [&](const std::string& line) {
        if (line.find_first_not_of(" \t") == std::string::npos) return;  // blank lines between requests
        send(engine.HandleLine(0, line, now()));
    };

    while (!engine.QuitAsked() && written) {
        if (auto line = input.Take()) {
            handle(*line);
            continue;
        }
        if (input.Ended()) break;
        switch (options.Clock) {
            case vtool::Clock::LockStep:
                input.Fill(-1);
                break;
            case vtool::Clock::Fast:
                // Time runs on only while the client has nothing more to say: what an
                // answer makes it send comes within a moment, over a pipe or a socket.
                if (!input.Ready(kFastGraceMs) && !engine.Idle())
                    send(engine.Advance(now()));
                else
                    input.Fill(-1);
                break;
            case vtool::Clock::RealTime: {
                int wait = -1;
                if (const auto next = engine.NextChange())
                    wait = static_cast<int>(std::clamp<std::int64_t>(engine.CallerTime(*next) - now(), 0, 1000));
                input.Fill(wait);
                send(engine.Advance(now()));
                break;
            }
        }
    }
    if (!input.Error().empty()) {
        std::fprintf(stderr, "kelvorin: --commands: reading '%s': %s\n", options.Commands.c_str(),
                     input.Error().c_str());
        return 1;
    }
    // The input is over: what runs runs to its end (the lock-step clock moves no more).
    while (!engine.QuitAsked() && written && !engine.Idle() && options.Clock != vtool::Clock::LockStep) {
        if (options.Clock == vtool::Clock::RealTime)
            if (const auto next = engine.NextChange())
                if (const std::int64_t wait = engine.CallerTime(*next) - now(); wait > 0)
                    ::usleep(static_cast<useconds_t>(std::min<std::int64_t>(wait, 1000) * 1000));
        send(engine.Advance(now()));
    }
    if (!written && !engine.QuitAsked()) {
        std::fprintf(stderr, "kelvorin: --commands: the answers could not be written: %s\n", std::strerror(errno));
        return 1;
    }
    if (!engine.Idle() && !engine.QuitAsked())
        std::fprintf(stderr,
                     "kelvorin: the commands ended with work unfinished at %lld ms of lock-step time: "
                     "step the clock on before the input ends to have it answered\n",
                     static_cast<long long>(engine.Time()));
    return 0;
}
