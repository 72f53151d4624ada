// [SECTION] The outputs
// [SECTION] Following a source, replaying a trace
// [SECTION] The run
#include "qt/LinkRun.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "Version.h"
#include "app/Tool.h"
#include "link/Link.h"
#include "link/OutputFile.h"
#include "link/Player.h"
#include "link/Publish.h"
#include "link/Trace.h"
#include "qt/Headless.h"

namespace {

// Runs a headless session with a live link around it. RunLinked opens the outputs, then hands
// RunHeadless callbacks that work on its own locals by reference: one feeds the tool from a source
// (Follow) or a trace (Replay) before the script, the other publishes the tool's state after a
// frame. Both feeders gather findings in a shared Outputs, which stays in memory until the run is
// over. The outputs are committed last, and their success and the findings then help decide the
// exit code.
void PrintError(const std::string& message) { std::fprintf(stderr, "kelvorin: %s\n", message.c_str()); }

//-----------------------------------------------------------------------------
// [SECTION] The outputs
//-----------------------------------------------------------------------------

// An output opened before the run, so one that cannot be written is found first.
bool OpenOutput(live::OutputFile& file, const std::string& path, const char* option) {
    // An option not given leaves its file closed and counts as success; later code tests IsOpen
    // instead of the option.
    if (path.empty()) return true;
    if (std::string why = file.Open(path); !why.empty()) {
        PrintError(std::string(option) + ": " + why);
        return false;
    }
    return true;
}

// A file that was never opened has nothing to commit and succeeds, so callers need not check which
// options were given.
bool CommitOutput(live::OutputFile& file, const char* option) {
    if (!file.IsOpen()) return true;
    if (std::string why = file.Commit(); !why.empty()) {
        PrintError(std::string(option) + ": " + why);
        return false;
    }
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Following a source, replaying a trace
//-----------------------------------------------------------------------------

volatile std::sig_atomic_t gStop = 0;
// Only sets a flag, which is all a signal handler can safely do here; Follow hands the flag to the
// line reader.
extern "C" void OnStop(int) { gStop = 1; }

// Ctrl+C or SIGTERM ends the reading of a source, and the run goes on to its end (the
// recording kept whole); restored as the reading ends. No SA_RESTART: a blocked read
// returns at once.
class StopOnSignal {
public:
    StopOnSignal() {
        // Cleared before the handlers go in: done afterwards, it could wipe out a signal that had
        // just arrived.
        gStop = 0;
        struct sigaction action = {};
        action.sa_handler = OnStop;
        sigemptyset(&action.sa_mask);
        // The handlers found here are kept for the destructor. Until it runs they do not see these
        // two signals.
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~StopOnSignal() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    // A copy would put the old handlers back a second time, at the wrong moment.
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;

private:
    struct sigaction oldInt_ = {}, oldTerm_ = {};
};

double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A line a few times a second on a terminal: how far a long replay is.
class ReplayProgress {
public:
    explicit ReplayProgress(std::string name) : name_(std::move(name)), terminal_(::isatty(STDERR_FILENO)) {}
    void Show(std::int64_t done, std::int64_t total) {
        if (!terminal_ || total <= 0) return;
        const auto now = std::chrono::steady_clock::now();
        // At most one line per 200 ms, except that the final one (done reaching total) is shown
        // however soon it comes.
        if (done < total && now - shown_ < std::chrono::milliseconds(200)) return;
        shown_ = now;
        // The carriage return rewrites the same terminal line and the escape sequence erases what
        // a longer one left. The percentage rounds down: 199 of 200 lines shows 99%, so 100%
        // appears only at the end.
        std::fprintf(stderr, "\rReplaying %s: %lld%% (%lld of %lld lines)\033[K", name_.c_str(),
                     static_cast<long long>(done * 100 / total), static_cast<long long>(done),
                     static_cast<long long>(total));
        if (done >= total) std::fputc('\n', stderr);
        std::fflush(stderr);
    }

private:
    std::string name_;
    bool terminal_;
    std::chrono::steady_clock::time_point shown_{};
};

struct Outputs {
    live::OutputFile publish, record, findings;
    std::int64_t found = 0;
    std::string findingLines;
    void Found(const live::Finding& f) {
        ++found;
        findingLines += live::FindingJson(f) + "\n";
    }
};

// The source's lines, each taken as it comes (a sample applied at once), until it ends.
int Follow(const CommandLine& o, const live::LinkOptions& options, Outputs& out, HeadlessRun& run) {
    int fd = STDIN_FILENO;
    if (o.Link != "-") {
        fd = ::open(o.Link.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            PrintError("--link: " + o.Link + ": cannot read: " + std::strerror(errno));
            return 1;
        }
    }
    struct Closer {
        int fd;
        ~Closer() {
            // Standard input was not opened here, so it is left open.
            if (fd != STDIN_FILENO) ::close(fd);
        }
    } closer{fd};
    // Declared after the closer, so the old handlers are back before the descriptor is closed.
    const StopOnSignal stop;
    const auto t0 = std::chrono::steady_clock::now();
    live::Link link(run.Form, options);
    link.OnFinding = [&out](const live::Finding& f) { out.Found(f); };
    live::LineReader reader(fd);
    std::string line;
    std::size_t length = 0;
    // Nothing is drawn while the lines come (there is no one to see it): the end is.
    const bool was = run.Form.DrawingSuspended();
    run.Form.SetDrawingSuspended(true);
    int code = 0;
    for (;;) {
        const live::LineReader::Result r = reader.Next(line, length, &gStop);
        if (r == live::LineReader::End) break;
        if (r == live::LineReader::Failed) {
            PrintError("--link: " + o.Link + ": cannot read: " + std::strerror(errno));
            // A non-zero code keeps RunHeadless from running the script. The loop is left by
            // break, not return, so drawing is still restored below.
            code = 1;
            break;
        }
        // Taken once per line, so the record and the link get the same receive time: seconds on a
        // steady clock, unaffected by changes to the system time.
        const double rx = SecondsSince(t0);
        live::Received got;
        if (r == live::LineReader::OverLong) {
            // For an over-long line only its length and time are recorded and passed on, not its
            // text. Both branches record before the link handles the line, so input whose handling
            // throws has already been written.
            if (out.record.IsOpen()) out.record.Write(live::RecordOverLong(length, rx) + "\n");
            got = link.ReceiveOverLong(length, rx);
        } else {
            if (out.record.IsOpen()) out.record.Write(live::RecordLine(line, rx) + "\n");
            got = link.Receive(line, rx);
        }
        // Only a sample the link has taken moves the tool; other kinds and lines not taken do not.
        if (got.What == live::Received::Taken && got.Of == live::Kind::Sample) link.DriveLatest();
    }
    // Puts back the earlier setting, which may itself have been suspended, before asking for the
    // redraw; RunHeadless presents the pending frame once this callback returns.
    run.Form.SetDrawingSuspended(was);
    run.Form.RedrawState();
    return code;
}

int Replay(const CommandLine& o, const live::LinkOptions& options, Outputs& out, HeadlessRun& run) {
    live::TracePlayer player(run.Form, options);
    player.OnFinding = [&out](const live::Finding& f) { out.Found(f); };
    if (std::string why = player.Open(o.Replay); !why.empty()) {
        PrintError("--replay: " + why);
        return 1;
    }
    ReplayProgress progress(o.Replay);
    if (std::string why = player.RunToEnd([&](std::int64_t done, std::int64_t total) { progress.Show(done, total); });
        !why.empty()) {
        PrintError("--replay: " + why);
        return 1;
    }
    return 0;
}

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] The run
//-----------------------------------------------------------------------------

bool UsesLink(const CommandLine& o) {
    return !o.Link.empty() || !o.Replay.empty() || !o.Publish.empty() || !o.Findings.empty() || !o.RecordLink.empty() ||
           !o.LinkMap.empty();
}

int RunLinked(const CommandLine& o) {
    live::LinkOptions options;
    // The map is loaded before any output is opened, so a bad map ends the run with the outputs
    // untouched.
    if (!o.LinkMap.empty()) {
        std::string why;
        std::optional<live::Mapping> map = live::Mapping::Load(o.LinkMap, why);
        if (!map) {
            PrintError("--link-map: " + why);
            return 1;
        }
        options.Map = std::move(*map);
    }
    Outputs out;
    if (!OpenOutput(out.publish, o.Publish, "--publish") || !OpenOutput(out.record, o.RecordLink, "--record-link") ||
        !OpenOutput(out.findings, o.Findings, "--findings"))
        return 1;

    HeadlessLink link;
    if (!o.Link.empty()) link.Before = [&](HeadlessRun& run) { return Follow(o, options, out, run); };
    // Assigned second, so a replay takes the place of a followed source if both are set.
    if (!o.Replay.empty()) link.Before = [&](HeadlessRun& run) { return Replay(o, options, out, run); };
    live::Publisher publisher;
    std::string lines;
    bool hello = false;
    if (out.publish.IsOpen())
        link.Presented = [&](const Tool& tool, std::int64_t nowMs) {
            lines.clear();
            // The greeting goes into the buffer ahead of the first frame's state, and only once
            // per run.
            if (!hello) lines = live::Publisher::Hello("kelvorin", std::string("Kelvorin ") + kProgramVersion);
            hello = true;
            // The virtual clock's milliseconds become seconds: 1500 is published as 1.5.
            publisher.Publish(tool, static_cast<double>(nowMs) / 1000.0, lines);
            if (!lines.empty()) out.publish.Write(lines);
        };

    int code = RunHeadless(o.Script, o.Width, o.Height, o.Events, o.Overlay, {}, link);
    bool written = CommitOutput(out.publish, "--publish") && CommitOutput(out.record, "--record-link");
    if (out.findings.IsOpen()) {
        // Written whatever the run's code was; with no findings the file is empty.
        out.findings.Write(out.findingLines);
        // The commit stands left of the && so that it is attempted even when an earlier output
        // failed.
        written = CommitOutput(out.findings, "--findings") && written;
    }
    // A failed commit outranks the run's own code, including that of a stop signal.
    if (!written) return 1;
    // Findings change the exit code only of a run that otherwise succeeded, and only when a file
    // for them was asked for; a failed script keeps its 1.
    if (code == 0 && !o.Findings.empty() && out.found > 0) {
        std::fprintf(stderr, "kelvorin: %lld finding%s, written to %s\n", static_cast<long long>(out.found),
                     out.found == 1 ? "" : "s", o.Findings.c_str());
        return kExitFindings;
    }
    return code;
}
