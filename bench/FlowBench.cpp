// The throughput model's benchmark: the analysis, a simulated lot of 25 and a 200-point
// sweep of the tool on screen (flow/tools/default.json), each timed over several runs.
// Prints a Markdown table (docs/performance.md keeps a run). Links the model alone.
//
//   kelvorin_flow_bench            every row
//   kelvorin_flow_bench --quick    fewer runs: a smoke run
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "flow/Analysis.h"
#include "flow/Simulation.h"
#include "flow/Sweep.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    double median = 0, worst = 0;  // ms
};

// Runs `work` `runs` times after one untimed run.
Timing Time(int runs, const std::function<void()>& work) {
    work();
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

// The goal the issue sets (well under a second; a sweep under a few seconds), and how
// many times the median fits into it.
void Row(const char* what, int runs, const Timing& t, double goalMs) {
    std::printf("| %s | %d | %.3f | %.3f | %.0f s | %.0f |\n", what, runs, t.median, t.worst, goalMs / 1000,
                goalMs / t.median);
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const flow::Tool tool = flow::DefaultTool();
    const flow::Model model = flow::BuildModel(tool);
    double sink = 0;  // keeps the work from being optimised away: the exit code depends on it

    std::printf("| work (the tool on screen) | runs | median ms | slowest ms | goal | goal / median |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    const int many = quick ? 20 : 2000, few = quick ? 2 : 20;
    Row("analysis (model built, terms summed)", many,
        Time(many, [&] { sink += flow::Analyse(flow::BuildModel(tool)).cycle; }), 1000);
    Row("lot of 25 simulated, every interval kept", many,
        Time(many, [&] { sink += static_cast<double>(flow::Simulate(model, tool.lot).end); }), 1000);
    Row("steady cycle measured (a longer run)", many, Time(many, [&] { sink += flow::SteadyCycle(model); }), 1000);
    Row("sweep of 200 points, analysis and simulation", few,
        Time(few, [&] { sink += flow::Sweep(tool, 0, 0, 74, 200).knee; }), 3000);
    Row("sweep of 200 points, analysis only", few,
        Time(few, [&] { sink += flow::Sweep(tool, 0, 0, 74, 200, false).knee; }), 3000);
    return sink < 0 ? 1 : 0;
}
