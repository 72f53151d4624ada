// [SECTION] Frames and their times
// [SECTION] Progress
// [SECTION] The recording
#include "qt/VideoRecording.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/Tool.h"
#include "app/Playback.h"
#include "io/Interrupt.h"
#include "motion/StepCaptions.h"
#include "qt/CommandLine.h"
#include "qt/Headless.h"
#include "qt/VideoWriter.h"
#include "script/Script.h"

namespace {

void PrintError(const std::string& message) { std::fprintf(stderr, "kelvorin: %s\n", message.c_str()); }

}  // namespace

//-----------------------------------------------------------------------------
// [SECTION] Frames and their times
//-----------------------------------------------------------------------------

std::int64_t RecordingFrames(std::int64_t ticks, int intervalMs, int speedQuarters, int fps) {
    constexpr std::int64_t kQuartersPerTick = 4;
    // ticks * interval * 4 / quarters ms of transfer, times fps / 1000, rounded up.
    const std::int64_t numerator = ticks * intervalMs * kQuartersPerTick * fps;
    const std::int64_t denominator = std::int64_t{speedQuarters} * 1000;
    return (numerator + denominator - 1) / denominator;
}

std::int64_t FrameTimeMs(std::int64_t frame, int fps) { return frame * 1000 / fps; }

//-----------------------------------------------------------------------------
// [SECTION] Progress
//-----------------------------------------------------------------------------

namespace {

// On a terminal, one line rewritten in place a few times a second; for a program
// (--progress), a line per frame it can count on; otherwise nothing.
class Progress {
public:
    Progress(const std::string& out, std::int64_t total, bool forProgram)
        : out_(out), total_(total), forProgram_(forProgram), terminal_(!forProgram && ::isatty(STDERR_FILENO)),
          start_(std::chrono::steady_clock::now()) {}

    void Frame(std::int64_t done) {
        if (forProgram_) {
            std::fprintf(stderr, "progress %lld %lld\n", static_cast<long long>(done), static_cast<long long>(total_));
            std::fflush(stderr);
            return;
        }
        if (!terminal_) return;
        const auto now = std::chrono::steady_clock::now();
        if (done < total_ && now - shown_ < std::chrono::milliseconds(200)) return;
        shown_ = now;
        std::fprintf(stderr, "\rRecording %s: %s\033[K", out_.c_str(), ProgressText(done, total_, Seconds()).c_str());
        std::fflush(stderr);
    }
    // The line is finished, whatever comes after it.
    void End() {
        if (terminal_ && shown_ != std::chrono::steady_clock::time_point{}) std::fputc('\n', stderr);
        shown_ = {};
    }
    double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

private:
    std::string out_;
    std::int64_t total_;
    bool forProgram_, terminal_;
    std::chrono::steady_clock::time_point start_, shown_{};
};

//-----------------------------------------------------------------------------
// [SECTION] The recording
//-----------------------------------------------------------------------------

// The writer removes what it wrote; RecordVideo says so once the run has ended.
int Stopped(VideoWriter& writer, Progress& progress) {
    writer.Cancel();
    progress.End();
    return io::StopExitCode(io::StopSignal());
}

int Failed(VideoWriter& writer, Progress& progress, const std::string& why) {
    writer.Cancel();
    progress.End();
    PrintError(why);
    return 1;
}

// Plays one line, as a user's action through the script runner, like every other input.
std::string Act(HeadlessRun& run, const std::string& line) {
    ScriptRunner runner(run.Form, line, run.Services);
    const auto failure = RunScript(runner, [&run](std::int64_t ms) { run.Clock.Advance(ms); });
    return failure ? failure->Message : std::string();
}

int Film(HeadlessRun& run, VideoWriter& writer, const CommandLine& o) {
    Tool& form = run.Form;
    Progress progress(o.Record, 0, o.Progress);
    // A set-up script may have changed the layout last: the view draws again on Tim_Draw.
    RgbaImage frame;
    std::string why;
    for (int ms = 0; ms < 1000 && !run.Services.LastFrame(frame, why); ++ms) run.Clock.Advance(1);
    if (!run.Services.LastFrame(frame, why)) return Failed(writer, progress, "no picture of the view: " + why);
    if (frame.Width != o.Width || frame.Height != o.Height)
        return Failed(writer, progress,
                      "the set-up script left the view at " + std::to_string(frame.Width) + "x" +
                          std::to_string(frame.Height) + ", the recording is " + std::to_string(o.Width) + "x" +
                          std::to_string(o.Height) + ": give the size with --size, not with resize");

    const std::string start = !playback::Running(form)  ? std::string("click Btn_AnimationStart")
                              : playback::Paused(form) ? "resume"
                                                       : "";
    if (!start.empty()) {
        const std::string e = Act(run, start);
        if (io::StopSignal()) return Stopped(writer, progress);
        if (!e.empty()) return Failed(writer, progress, "starting the transfer: " + e);
    }
    const std::int64_t ticks = o.Ticks > 0 ? o.Ticks : std::int64_t{o.Cycles} * motion::CycleTicks();
    const std::int64_t total =
        RecordingFrames(ticks, form.FindTimer("Tim_Animation")->Interval(), form.Playback().SpeedQuarters, o.Fps);
    progress = Progress(o.Record, total, o.Progress);
    const std::int64_t t0 = run.Clock.Now();
    for (std::int64_t k = 0; k < total; ++k) {
        if (io::StopSignal()) return Stopped(writer, progress);
        const std::int64_t due = t0 + FrameTimeMs(k, o.Fps);
        try {
            run.Clock.Advance(due - run.Clock.Now());
        } catch (const std::exception& e) {
            if (io::StopSignal()) return Stopped(writer, progress);
            return Failed(writer, progress, std::string("the transfer failed: ") + e.what());
        }
        if (!run.Services.LastFrame(frame, why)) return Failed(writer, progress, "no picture of the view: " + why);
        if (!writer.Add(std::move(frame), why)) return Failed(writer, progress, why);
        progress.Frame(k + 1);
    }
    if (io::StopSignal()) return Stopped(writer, progress);
    if (!writer.Finish(why)) return Failed(writer, progress, why);
    progress.End();
    return 0;
}

}  // namespace

int RecordVideo(const CommandLine& o) {
    std::string error;
    // Opened first: a place that cannot be written fails before the set-up script runs.
    std::unique_ptr<VideoWriter> writer = VideoWriter::Open({o.Record, o.Width, o.Height, o.Fps}, error);
    if (!writer) {
        PrintError(error);
        return 1;
    }
    // The window that runs us removes the temporary should it have to kill us.
    if (o.Progress && !writer->Temporary().empty()) {
        std::fprintf(stderr, "temporary %s\n", writer->Temporary().c_str());
        std::fflush(stderr);
    }
    // A writer that did not finish (the set-up script failed, a signal came) removes its
    // output as it goes.
    int filmed = -1;
    const int code = RunHeadless(o.Script, o.Width, o.Height, o.Events, o.Overlay,
                                 [&](HeadlessRun& run) { return filmed = Film(run, *writer, o); });
    if (const int signal = io::StopSignal()) {
        const std::string by = std::string("recording stopped by ") + io::SignalName(signal);
        if (filmed == 0) {
            // It came while the last bytes were written: the recording is whole and in place.
            PrintError(by + " as it ended; " + o.Record + " is complete" +
                       (o.Events.empty() ? "" : ", the event log was not written"));
        } else {
            writer->Cancel();
            PrintError(by + "; nothing was kept");
        }
        return io::StopExitCode(signal);
    }
    return code;
}
