// The live link's benchmark, no network: what one sample costs on its way in (parse,
// mapping, checks, the ring), what a batch into the tool costs, the share of one core
// a 1 kHz feed takes with frames at 60 Hz, and the memory over a long 1 kHz flood.
// Prints Markdown tables (docs/performance.md keeps a run).
//
//   kelvorin_link_bench            every table (a 10-minute flood: about half a minute)
//   kelvorin_link_bench --quick    a one-minute flood, fewer repetitions
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Snapshot.h"
#include "app/Tool.h"
#include "link/Link.h"
#include "link/Mapping.h"
#include "link/Model.h"
#include "link/Publish.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long RssKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

struct BenchTool {
    VirtualTimerHost clock;
    std::unique_ptr<Tool> tool;
    BenchTool() {
        FormEnvironment env;
        env.Timers = &clock;
        tool = std::make_unique<Tool>(env);
        TForm& form = tool->Form();
        form.OnCreate(&form);
        form.OnShow(&form);
        clock.Advance(100);
    }
};

// The two kinds of sample a source sends: the robots' axes only, and everything the
// model holds (what --publish writes, with the wafer ids of the transfer's start).
std::string SmallSample(int i) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  R"({"kind":"sample","t":%.3f,"seq":%d,"robots":{"VAC":{"T":%.1f,"R1":%.2f,"Z":0.01,"X":0.0}}})",
                  i / 1000.0, i, (i % 3600) / 10.0, (i % 100) / 100.0);
    return buf;
}

std::string FullSample(const Tool& tool, int i) {
    return live::SampleLine(SnapshotOf(tool), i / 1000.0, static_cast<std::uint32_t>(i));
}

struct Row {
    const char* what;
    double us;  // microseconds per sample, median of the repetitions
};

template <class F>
double MedianMicros(int reps, int n, F&& body) {
    std::vector<double> runs;
    for (int r = 0; r < reps; ++r) {
        const auto t0 = Clock::now();
        for (int i = 0; i < n; ++i) body(i);
        runs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / n);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

void IngestTable(int reps) {
    constexpr int n = 5000;
    BenchTool b;
    std::vector<std::string> small, full;
    for (int i = 0; i < n; ++i) small.push_back(SmallSample(i));
    for (int i = 0; i < n; ++i) full.push_back(FullSample(*b.tool, i));
    std::string why;
    const std::optional<live::Mapping> map = live::Mapping::Parse(
        R"({"axes":{"robots.VAC.T":{"scale":1,"offset":0.5}},"names":{"TR":"VAC"},"states":{"OPEN":"open"}})", "map",
        why);
    std::vector<Row> rows;
    rows.push_back({"parse, axes only", MedianMicros(reps, n, [&](int i) { (void)live::ParseMessage(small[i]); })});
    rows.push_back(
        {"parse, the whole model", MedianMicros(reps, n, [&](int i) { (void)live::ParseMessage(full[i]); })});
    rows.push_back({"parse with a mapping, the whole model",
                    MedianMicros(reps, n, [&](int i) { (void)live::ParseMessage(full[i], &*map); })});
    // Each repetition on a link of its own: the same lines again would go back in time.
    const auto onLink = [&](const std::vector<std::string>& lines, bool apply) {
        std::vector<double> runs;
        for (int r = 0; r < reps; ++r) {
            live::Link link(*b.tool);
            const auto t0 = Clock::now();
            for (int i = 0; i < n; ++i) {
                link.Receive(lines[i], i / 1000.0);
                if (apply) link.DriveLatest();
            }
            runs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / n);
        }
        std::sort(runs.begin(), runs.end());
        return runs[runs.size() / 2];
    };
    rows.push_back({"received (parse, checks, ring), axes only", onLink(small, false)});
    rows.push_back({"received, the whole model", onLink(full, false)});
    rows.push_back({"received and applied as a batch, axes only", onLink(small, true)});
    std::printf("| per sample | us |\n|---|---|\n");
    for (const Row& r : rows) std::printf("| %s | %.2f |\n", r.what, r.us);
    std::printf("\n");
}

// A 1 kHz feed with frames at 60 Hz, as the window follows it, for `seconds` of the
// source's time, run as fast as it goes: CPU seconds per second of feed is the share of
// one core; the memory at the first minute and at the end.
void FloodTable(int seconds, bool whole) {
    BenchTool b;
    live::Link link(*b.tool);
    // The whole model, as --publish writes it, its time, number and VAC turn rewritten.
    const std::string full = FullSample(*b.tool, 0);
    const std::size_t head = full.find(R"("robots")"), turn = full.find(R"("VAC":{"T":)") + 11;
    const std::size_t turnEnd = full.find(',', turn);
    constexpr int kRate = 1000;
    double nextFrame = 0;
    const double cpu0 = CpuSeconds();
    const auto wall0 = Clock::now();
    long rssMinute = 0, rssEnd = 0;
    std::size_t heapMinute = 0, heapEnd = 0;
    double cpuAtMinute = 0;
    std::int64_t eventsAtMinute = 0;
    std::string line;
    for (int i = 0; i < seconds * kRate; ++i) {
        const double s = static_cast<double>(i) / kRate;
        if (whole) {
            char t[64];
            std::snprintf(t, sizeof t, R"({"kind":"sample","t":%.3f,"seq":%d,)", s, i);
            line.assign(t);
            line.append(full, head, turn - head);
            line += std::to_string((i % 3600) / 10.0);
            line.append(full, turnEnd, std::string::npos);
        } else {
            line = SmallSample(i);
            // the wafer on the arm changes id, as a transfer's would
            line.insert(line.size() - 3, R"(,"wafers":{"R1":"LOT2026-W)" + std::to_string(i % 500) + "\"}");
        }
        link.Receive(line, s + 0.002);
        if (s >= nextFrame) {
            link.Frame(s + 0.002);
            nextFrame += 1.0 / 60;
        }
        if (i == 60 * kRate - 1) {
            rssMinute = RssKiB();
            heapMinute = mallinfo2().uordblks;
            cpuAtMinute = CpuSeconds() - cpu0;
            eventsAtMinute = b.tool->Tracking().Events().Count();
        }
    }
    const double cpu = CpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    rssEnd = RssKiB();
    heapEnd = mallinfo2().uordblks;
    std::printf("| 1 kHz feed of %s, frames at 60 Hz | value |\n|---|---|\n",
                whole ? "the whole model" : "the VAC robot's axes and arm");
    std::printf("| source time fed | %d s (%d samples) |\n", seconds, seconds * kRate);
    std::printf("| CPU time taken | %.2f s (wall %.2f s) |\n", cpu, wall);
    std::printf("| share of one core | %.2f %% |\n", 100.0 * cpu / seconds);
    if (seconds >= 60) {
        std::printf("| share of one core, first minute | %.2f %% |\n", 100.0 * cpuAtMinute / 60);
        std::printf("| resident memory at 1 min, at the end | %ld KiB, %ld KiB (%+ld KiB) |\n", rssMinute, rssEnd,
                    rssEnd - rssMinute);
        std::printf("| heap in use at 1 min, at the end | %zu B, %zu B (%+lld B) |\n", heapMinute, heapEnd,
                    static_cast<long long>(heapEnd) - static_cast<long long>(heapMinute));
    }
    if (seconds >= 60)
        std::printf("| the tool's events logged at 1 min, at the end | %lld, %lld |\n",
                    static_cast<long long>(eventsAtMinute),
                    static_cast<long long>(b.tool->Tracking().Events().Count()));
    const live::Health h = link.HealthAt(seconds);
    std::printf("| samples taken, invalid, gaps | %lld, %lld, %lld |\n\n", static_cast<long long>(h.Samples),
                static_cast<long long>(h.Invalid), static_cast<long long>(h.Gaps));
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    IngestTable(quick ? 3 : 7);
    FloodTable(quick ? 60 : 600, false);
    FloodTable(quick ? 60 : 600, true);
    return 0;
}
