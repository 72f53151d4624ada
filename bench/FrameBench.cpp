// The frame benchmark: what one frame and one animation tick cost on this machine, on
// the off-screen surface, and how far immediate mode is from the same picture replayed
// from a display list. Prints Markdown tables (docs/performance.md keeps a run).
//
//   kelvorin_bench              every table
//   kelvorin_bench --quick      fewer frames, the small view's cycle only: a smoke run
//   kelvorin_bench --frames W H RESOLUTION N
//                               N frames of the opening view only, for a profiler
//   kelvorin_bench --cycles W H RESOLUTION RUNS [--warm]
//                               RUNS cycles of one view, presenting once per event;
//                               --warm: each after a cycle left untimed, as a window
//                               meets its second cycle (Mesa has compiled its shaders)
//
// Each animation cycle runs in a child process of its own (this program again, with
// --cycle), so its peak resident memory is that of a headless one-cycle run alone. A
// cycle runs both ways the window can present: every frame as it is asked for, and
// the last frame of each event only (as the window and headless runs do).
#include <GL/gl.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Tool.h"
#include "script/Script.h"
#include "gl/EglSurface.h"
#include "gl/Lights.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

//-----------------------------------------------------------------------------
// The view: the off-screen surface, plus two things only the bench needs
//-----------------------------------------------------------------------------

// ReadControls asks the view for its pixel ratio once per call and nothing else in the
// core asks, so counting the questions counts the reads (checked in Calibrate).
// While a capture is armed, the next frame is also recorded into a display list.
// Without OpenGL, the view says it is current while no context is: every OpenGL call of
// the frame goes to the dispatcher's no-op, and what is left is the application's side.
// A presented frame is timed from the view's last making current to its present.
class BenchView : public Surface {
public:
    BenchView(int w, int h) : egl_(w, h) {}
    EglSurface& Egl() { return egl_; }

    bool CreateContext() override { return egl_.CreateContext(); }
    void DestroyContext() override { egl_.DestroyContext(); }
    bool MakeCurrent() override {
        current_ = Clock::now();
        if (withoutGl_) {
            egl_.Release();
            return true;
        }
        if (!egl_.MakeCurrent()) return false;
        if (armed_) {
            armed_ = false;
            recording_ = true;
            glNewList(list_, GL_COMPILE_AND_EXECUTE);  // executed too: queries inside the frame stay true
        }
        return true;
    }
    void Release() override { egl_.Release(); }
    void Present() override {
        if (recording_) {
            glEndList();
            recording_ = false;
        }
        egl_.Present();
        if (presented_) presented_->push_back(MsSince(current_));
    }
    int Width() const override { return egl_.Width(); }
    int Height() const override { return egl_.Height(); }
    double DevicePixelRatio() const override {
        ++ratioQueries_;
        return 1.0;
    }

    std::uint64_t ReadControlsCalls() const { return ratioQueries_; }
    void SetWithoutGl(bool on) { withoutGl_ = on; }
    void ArmCapture(GLuint list) {
        list_ = list;
        armed_ = true;
    }
    void TimePresents(std::vector<double>* ms) { presented_ = ms; }

private:
    EglSurface egl_;
    Clock::time_point current_;
    std::vector<double>* presented_ = nullptr;
    mutable std::uint64_t ratioQueries_ = 0;
    bool armed_ = false, recording_ = false, withoutGl_ = false;
    GLuint list_ = 0;
};

struct Bench {
    VirtualTimerHost clock;
    BenchView view;
    std::unique_ptr<Tool> form;

    explicit Bench(Presenting mode = Presenting::EachFrame) : view(design::kClientWidth, 300) {
        FormEnvironment env;
        env.Timers = &clock;
        env.View = &view;
        env.Present = mode;
        form = std::make_unique<Tool>(env);
        clock.AfterFire = [this] { form->PresentPending(); };  // each timer event ends presented
        form->Form().OnCreate(&form->Form());
        if (!view.Egl().MakeCurrent()) {
            std::fprintf(stderr, "no off-screen OpenGL context: %s\n", view.Egl().Error().c_str());
            std::exit(1);
        }
        form->Form().OnShow(&form->Form());  // the compact layout: a view of 598 x 300
        form->PresentPending();
        clock.Advance(100);  // the frame the show event asks for
    }

    // The surface first, then the window: the view's resize handler sets the viewport.
    void SetViewSize(int w, int h) {
        view.Egl().Resize(w, h);
        ::SetViewSize(*form, w, h);
        clock.Advance(100);
        if (static_cast<int>(form->State().ViewWidth) != w || static_cast<int>(form->State().ViewHeight) != h) {
            std::fprintf(stderr, "the view is %ux%u, not %dx%d\n", form->State().ViewWidth, form->State().ViewHeight, w, h);
            std::exit(1);
        }
    }
    void SetResolution(int r) {
        form->Find<TTrackBar>("Tkb_Resolution")->SetPosition(r);
        form->PresentPending();
        clock.Advance(100);
    }
    // Starts the transfer at x2 (one tick each 25 ms).
    void StartAnimation() {
        form->Find<TCheckBox>("Chk_x2")->SetChecked(true);
        form->PresentPending();
        form->Find<TButton>("Btn_AnimationStart")->Click();
        form->PresentPending();
    }
    void StopAnimation() {
        if (form->State().AnimRunning) form->Find<TButton>("Btn_AnimationStart")->Click();
        form->PresentPending();
    }
};

// One frame asked for must count as one read; if the core ever asks the view for its
// ratio elsewhere, the per-frame figures would lie, so the bench stops.
void Calibrate(Bench& b) {
    const std::uint64_t before = b.view.ReadControlsCalls();
    b.form->DrawScene();
    if (b.view.ReadControlsCalls() - before != 1) {
        std::fprintf(stderr, "a frame no longer asks the view for its ratio exactly once\n");
        std::exit(1);
    }
}

//-----------------------------------------------------------------------------
// Statistics, and lines of /proc files
//-----------------------------------------------------------------------------

// The value after the colon of the first line of a /proc file that starts with key.
std::string FirstMatch(const char* file, const char* key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        const auto colon = line.find(':');
        std::string v = colon == std::string::npos ? line : line.substr(colon + 1);
        v.erase(0, v.find_first_not_of(" \t"));
        return v;
    }
    return "?";
}

struct Stats {
    double p50 = 0, p99 = 0, max = 0;
};

// Nearest-rank percentiles.
Stats Summarise(std::vector<double> v) {
    Stats s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    auto rank = [&](double p) {
        const std::size_t k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
        return v[std::clamp<std::size_t>(k, 1, v.size()) - 1];
    };
    s.p50 = rank(0.50);
    s.p99 = rank(0.99);
    s.max = v.back();
    return s;
}

//-----------------------------------------------------------------------------
// Frames
//-----------------------------------------------------------------------------

struct Config {
    int w, h, resolution;
};
constexpr Config kConfigs[] = {{598, 300, 30}, {598, 300, 100}, {1920, 1080, 30}, {1920, 1080, 100}};

struct FrameRow {
    const char* state;
    Config c;
    int frames;
    Stats immediate, replay;
    Stats appSide;  // the same frames with every OpenGL call going nowhere
    double reads, sends;
    double differingShare;  // pixels the replay draws otherwise
};

// The timed frames alone, one function so a profiler can be pointed at them
// (valgrind --tool=callgrind --toggle-collect='*TimedFrames*').
[[gnu::noinline]] std::vector<double> TimedFrames(Bench& b, int frames) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        b.form->DrawScene();
        ms.push_back(MsSince(t0));
    }
    return ms;
}

FrameRow MeasureFrames(Bench& b, const char* state, const Config& c, int frames, bool replay = true) {
    FrameRow row{state, c, frames, {}, {}, {}, 0, 0, 1};
    b.SetViewSize(c.w, c.h);
    b.SetResolution(c.resolution);
    for (int i = 0; i < 3; ++i) b.form->DrawScene();  // warm caches and Mesa's shader variants

    const std::uint64_t reads0 = b.view.ReadControlsCalls();
    const std::uint64_t sends0 = LightTableSends();
    std::vector<double> ms = TimedFrames(b, frames);
    row.reads = static_cast<double>(b.view.ReadControlsCalls() - reads0) / frames;
    row.sends = static_cast<double>(LightTableSends() - sends0) / frames;
    row.immediate = Summarise(ms);
    const RgbaImage drawn = b.view.Egl().ReadPixels();
    b.view.SetWithoutGl(true);
    row.appSide = Summarise(TimedFrames(b, frames));
    b.view.SetWithoutGl(false);

    // The floor: the same frame recorded once, then replayed as the frame would be
    // presented (current, replay, flush, finish, release).
    if (!replay || !b.view.Egl().MakeCurrent()) return row;
    const GLuint list = glGenLists(1);
    b.view.ArmCapture(list);
    b.form->DrawScene();
    auto replayOnce = [&] {
        b.view.Egl().MakeCurrent();
        glCallList(list);
        glFlush();
        b.view.Egl().Present();
        b.view.Egl().Release();
    };
    for (int i = 0; i < 3; ++i) replayOnce();
    ms.clear();
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        replayOnce();
        ms.push_back(MsSince(t0));
    }
    row.replay = Summarise(ms);
    // Mesa's list compiler re-packs the primitives, so edges may fall on other pixels.
    const RgbaImage replayed = b.view.Egl().ReadPixels();
    int differing = 0;
    for (std::size_t i = 0; i + 3 < drawn.Pixels.size(); i += 4)
        differing += !std::equal(&drawn.Pixels[i], &drawn.Pixels[i] + 4, &replayed.Pixels[i]);
    row.differingShare = static_cast<double>(differing) / (drawn.Width * drawn.Height);
    b.view.Egl().MakeCurrent();
    glDeleteLists(list, 1);
    b.view.Egl().Release();
    return row;
}

//-----------------------------------------------------------------------------
// One animation cycle (in a child process)
//-----------------------------------------------------------------------------

constexpr int kCycleTicks = 1091;
constexpr int kTickMs = 25;  // x2
constexpr int kFrameBuckets = 5;  // ticks that ask for 0, 1, 2, 3, 4 or more frames

const char* ModeName(Presenting mode) { return mode == Presenting::EachFrame ? "each frame" : "once per event"; }

struct CycleRow {
    Config c;
    Presenting mode = Presenting::OncePerEvent;
    Stats tick, frame;  // frame: a presented frame, from making the view current to presenting
    Stats drawing;      // the ticks that ask for a frame or more
    int frames = 0, presented = 0, maxFrames = 0, over = 0;
    std::array<int, kFrameBuckets> ticksBy{}, overBy{};  // by frames asked for in the tick
    std::array<double, kFrameBuckets> p50By{};
    long peakRssKiB = 0;
    bool completed = false;
};

// The high-water mark of this process's resident memory. Not getrusage: its maximum
// survives exec, so a child would report its parent's.
long PeakRssKiB() { return std::atol(FirstMatch("/proc/self/status", "VmHWM").c_str()); }

// Runs one whole cycle in this process and prints its figures on one line for the parent.
int RunCycle(const Config& c, Presenting mode, bool warm) {
    Bench b(mode);
    Calibrate(b);
    b.SetViewSize(c.w, c.h);
    b.SetResolution(c.resolution);
    b.StartAnimation();
    if (warm) {
        for (int i = 0; i < kCycleTicks; ++i) b.clock.Advance(kTickMs);
    }
    std::vector<double> ms, presents, drawing;
    std::array<std::vector<double>, kFrameBuckets> byFrames;
    CycleRow r;
    const int presented0 = b.form->FramesPresented();
    b.view.TimePresents(&presents);
    for (int i = 0; i < kCycleTicks; ++i) {
        const int f0 = b.form->FramesDrawn();
        const auto t0 = Clock::now();
        b.clock.Advance(kTickMs);
        const double t = MsSince(t0);
        const int f = b.form->FramesDrawn() - f0;
        ms.push_back(t);
        if (f > 0) drawing.push_back(t);
        byFrames[std::min(f, kFrameBuckets - 1)].push_back(t);
        r.frames += f;
        r.maxFrames = std::max(r.maxFrames, f);
        r.over += t > kTickMs;
        r.overBy[std::min(f, kFrameBuckets - 1)] += t > kTickMs;
    }
    b.view.TimePresents(nullptr);
    r.presented = b.form->FramesPresented() - presented0;
    // A whole cycle ends where the next begins: the first step, its first tick.
    r.completed = b.form->State().AnimStep == 0 && b.form->State().AnimTick == 0;
    r.tick = Summarise(ms);
    r.frame = Summarise(presents);
    r.drawing = Summarise(drawing);
    std::printf("%.3f %.3f %.3f %.3f %.3f %.3f %d %d %d %d %d %ld", r.tick.p50, r.tick.p99, r.tick.max, r.frame.p50,
                r.frame.p99, r.drawing.p99, r.frames, r.presented, r.maxFrames, r.over, r.completed ? 1 : 0, PeakRssKiB());
    for (int k = 0; k < kFrameBuckets; ++k)
        std::printf(" %zu %d %.3f", byFrames[k].size(), r.overBy[k], Summarise(byFrames[k]).p50);
    std::printf("\n");
    return 0;
}

// Runs one cycle in a child process (this program with --cycle) and reads its line.
CycleRow SpawnCycle(const Config& c, Presenting mode, bool warm = false) {
    CycleRow row;
    row.c = c;
    row.mode = mode;
    int fd[2];
    if (pipe(fd) != 0) return row;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, fd[0]);
    std::vector<std::string> args = {"kelvorin_bench", "--cycle", std::to_string(c.w), std::to_string(c.h),
                                     std::to_string(c.resolution), mode == Presenting::EachFrame ? "each" : "once"};
    if (warm) args.push_back("warm");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int err = posix_spawn(&pid, "/proc/self/exe", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fd[1]);
    if (err != 0) {
        close(fd[0]);
        return row;
    }
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    std::istringstream in(out);
    int done = 0;
    in >> row.tick.p50 >> row.tick.p99 >> row.tick.max >> row.frame.p50 >> row.frame.p99 >> row.drawing.p99 >> row.frames >>
        row.presented >> row.maxFrames >> row.over >> done >> row.peakRssKiB;
    for (int k = 0; k < kFrameBuckets; ++k) in >> row.ticksBy[k] >> row.overBy[k] >> row.p50By[k];
    row.completed = in && done == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return row;
}

void PrintCycleHeader() {
    std::printf("| view | Resolution | presenting | frames counted | frames presented | tick p50 ms | tick p99 ms | "
                "tick max ms | ticks over %d ms | drawing tick p99 ms | presented frame p99 ms | "
                "drawing tick p99 / frame p99 | peak RSS MiB | whole cycle |\n",
                kTickMs);
    std::printf("|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|\n");
}

void PrintCycleRow(const CycleRow& r) {
    std::printf("| %dx%d | %d | %s | %d | %d | %.2f | %.2f | %.2f | %d | %.2f | %.2f | %.2f | %.1f | %s |\n", r.c.w,
                r.c.h, r.c.resolution, ModeName(r.mode), r.frames, r.presented, r.tick.p50, r.tick.p99, r.tick.max,
                r.over, r.drawing.p99, r.frame.p99, r.frame.p99 > 0 ? r.drawing.p99 / r.frame.p99 : 0.0,
                r.peakRssKiB / 1024.0, r.completed ? "yes" : "NO");
    std::fflush(stdout);
}

//-----------------------------------------------------------------------------
// The machine
//-----------------------------------------------------------------------------

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    in >> one >> five >> fifteen;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f %.2f %.2f", one, five, fifteen);
    return buf;
}

void PrintMachine(Bench& b) {
    utsname u{};
    uname(&u);
    b.view.Egl().MakeCurrent();
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    b.view.Egl().Release();
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("## Machine\n\n");
    std::printf("- CPU: %s, %ld logical cores online\n", FirstMatch("/proc/cpuinfo", "model name").c_str(),
                sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("- memory: %s\n", FirstMatch("/proc/meminfo", "MemTotal").c_str());
    std::printf("- OpenGL: %s; %s; LP_NUM_THREADS %s\n", renderer ? renderer : "?", version ? version : "?",
                threads ? threads : "unset");
    std::printf("- system: %s %s %s; g++ %s\n", u.sysname, u.release, u.machine, __VERSION__);
    std::printf("- load average at the start (1, 5, 15 min): %s\n\n", LoadAverage().c_str());
}

void Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s [--quick]\n       %s --frames W H RESOLUTION N\n       %s --cycles W H RESOLUTION RUNS [--warm]\n",
                 self, self, self);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto flag = [&](const char* name) {
        const auto it = std::find(args.begin(), args.end(), name);
        if (it == args.end()) return false;
        args.erase(it);
        return true;
    };
    auto config = [&](std::size_t at) {
        return Config{std::atoi(args[at].c_str()), std::atoi(args[at + 1].c_str()), std::atoi(args[at + 2].c_str())};
    };
    if (!args.empty() && args[0] == "--cycle") {
        if (args.size() != 5 && !(args.size() == 6 && args[5] == "warm")) Usage(argv[0]);
        return RunCycle(config(1), args[4] == "each" ? Presenting::EachFrame : Presenting::OncePerEvent, args.size() == 6);
    }
    if (!args.empty() && args[0] == "--cycles") {
        const bool warm = flag("--warm");
        if (args.size() != 5) Usage(argv[0]);
        const Config c = config(1);
        std::printf("load average at the start: %s\n\n", LoadAverage().c_str());
        PrintCycleHeader();
        for (int run = 0; run < std::max(1, std::atoi(args[4].c_str())); ++run)
            PrintCycleRow(SpawnCycle(c, Presenting::OncePerEvent, warm));
        std::printf("\nload average at the end: %s\n", LoadAverage().c_str());
        return 0;
    }
    if (!args.empty() && args[0] == "--frames") {
        if (args.size() != 5) Usage(argv[0]);
        Bench b;
        const FrameRow r = MeasureFrames(b, "start", config(1), std::max(1, std::atoi(args[4].c_str())), false);
        std::printf("median %.2f ms, p99 %.2f ms, app side %.2f ms; %.0f ReadControls and %.0f light-table sends a frame\n",
                    r.immediate.p50, r.immediate.p99, r.appSide.p50, r.reads, r.sends);
        return 0;
    }
    const bool quick = flag("--quick");
    if (!args.empty()) Usage(argv[0]);

    Bench b;
    Calibrate(b);
    PrintMachine(b);

    // Frames: the window as it opens, then the transfer stopped half way through its cycle.
    std::vector<FrameRow> rows;
    auto framesFor = [&](const Config& c) {
        if (quick) return 20;
        return c.w * c.h > 1000000 ? 100 : 300;
    };
    b.SetViewSize(598, 300);
    b.SetResolution(30);
    for (const Config& c : kConfigs) rows.push_back(MeasureFrames(b, "start", c, framesFor(c)));
    b.SetViewSize(598, 300);
    b.SetResolution(30);
    b.StartAnimation();
    b.clock.Advance(static_cast<std::int64_t>(kCycleTicks / 2) * kTickMs);
    b.StopAnimation();
    const int midStep = b.form->State().AnimStep, midTick = b.form->State().AnimTick;
    for (const Config& c : kConfigs) rows.push_back(MeasureFrames(b, "mid-cycle", c, framesFor(c)));

    std::printf("## DrawScene per frame\n\n");
    std::printf("start: the window as it opens. mid-cycle: the transfer at x2 stopped after %d ticks "
                "(step %d, tick %d).\n\n",
                kCycleTicks / 2, midStep, midTick);
    std::printf("app side: the same frames with no context current, so that every OpenGL call returns at once.\n\n");
    std::printf("| state | view | Resolution | frames | median ms | p99 ms | app side median ms | app share | ReadControls / frame | light-table sends / frame |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const FrameRow& r : rows)
        std::printf("| %s | %dx%d | %d | %d | %.2f | %.2f | %.2f | %.0f %% | %.0f | %.0f |\n", r.state, r.c.w, r.c.h,
                    r.c.resolution, r.frames, r.immediate.p50, r.immediate.p99, r.appSide.p50,
                    100 * r.appSide.p50 / r.immediate.p50, r.reads, r.sends);

    std::printf("\n## Immediate mode against a display-list replay of the same frame\n\n");
    std::printf("| state | view | Resolution | immediate median ms | replay median ms | replay p99 ms | immediate / replay | pixels not identical |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|\n");
    for (const FrameRow& r : rows)
        std::printf("| %s | %dx%d | %d | %.2f | %.2f | %.2f | %.2f | %.2f %% |\n", r.state, r.c.w, r.c.h,
                    r.c.resolution, r.immediate.p50, r.replay.p50, r.replay.p99, r.immediate.p50 / r.replay.p50,
                    100 * r.differingShare);
    std::fflush(stdout);

    std::vector<Config> cycles = {{598, 300, 30}, {598, 300, 100}, {1920, 1080, 30}, {1920, 1080, 100}};
    if (quick) cycles.resize(1);
    std::vector<CycleRow> done;
    std::printf("\n## One animation cycle at x2 (%d ticks, %d ms each), one process per row\n\n", kCycleTicks,
                kTickMs);
    PrintCycleHeader();
    for (const Config& c : cycles) {
        for (Presenting mode : {Presenting::EachFrame, Presenting::OncePerEvent}) {
            done.push_back(SpawnCycle(c, mode));
            PrintCycleRow(done.back());
        }
    }

    std::printf("\nThe same ticks by the frames they ask for (ticks; p50 ms; ticks over %d ms):\n\n", kTickMs);
    std::printf("| view | Resolution | presenting | 0 frames | 1 frame | 2 frames | 3 frames | 4+ frames |\n");
    std::printf("|---|---:|---|---|---|---|---|---|\n");
    for (const CycleRow& r : done) {
        std::printf("| %dx%d | %d | %s |", r.c.w, r.c.h, r.c.resolution, ModeName(r.mode));
        for (int k = 0; k < kFrameBuckets; ++k) {
            if (r.ticksBy[k] == 0) {
                std::printf(" - |");
            } else {
                std::printf(" %d; %.1f; %d |", r.ticksBy[k], r.p50By[k], r.overBy[k]);
            }
        }
        std::printf("\n");
    }
    std::printf("\nload average at the end: %s\n", LoadAverage().c_str());
    return 0;
}
