// The sweep: the analysis (and the simulation) at each process time; the knee found where
// the cycle starts to grow, then put exactly where the growing term's line meets the flat one.
#include "flow/Sweep.h"

#include <charconv>
#include <cmath>

#include "flow/Simulation.h"

namespace flow {

namespace {

Tool WithProcess(const Tool& tool, int step, Ms process) {
    Tool t = tool;
    t.steps[static_cast<std::size_t>(step)].process = process;
    return t;
}

double CycleAt(const Tool& tool, int step, Ms process) {
    return Analyse(BuildModel(WithProcess(tool, step, process))).cycle;
}

}  // namespace

SweepResult Sweep(const Tool& tool, int step, double from, double to, int points, bool simulate) {
    SweepResult r;
    r.step = step;
    r.stepName = tool.steps[static_cast<std::size_t>(step)].name;
    r.from = from;
    r.to = to;
    const Ms lo = std::llround(from * 1000), hi = std::llround(to * 1000);
    for (int i = 0; i < points; ++i) {
        const Ms p = points == 1 ? lo : lo + std::llround(static_cast<double>(hi - lo) * i / (points - 1));
        const Model m = BuildModel(WithProcess(tool, step, p));
        const Analysis a = Analyse(m);
        SweepPoint pt;
        pt.process = Seconds(p);
        pt.cycle = a.cycle;
        pt.wph = a.wph;
        pt.deciding = Deciding(a);
        if (simulate) pt.simulated = SteadyCycle(m) / 1000.0;
        r.points.push_back(pt);
        if (i == 0) r.below = pt.deciding;
        r.above = pt.deciding;
    }
    // The cycle is flat up to the knee, then grows: bisect for where it leaves the flat,
    // to the millisecond, then meet the growing line with the flat one.
    constexpr double kEps = 1e-9;
    const double flat = CycleAt(tool, step, lo);
    if (hi <= lo || CycleAt(tool, step, hi) <= flat + kEps || CycleAt(tool, step, lo + 1) > flat + kEps) return r;
    Ms a = lo, b = hi;  // flat at a, grown at b
    while (b - a > 1) {
        const Ms mid = a + (b - a) / 2;
        (CycleAt(tool, step, mid) > flat + kEps ? b : a) = mid;
    }
    const Ms b2 = std::min(hi, b + 1000);
    const double yb = CycleAt(tool, step, b);
    double knee = Seconds(b);
    if (b2 > b) {
        const double slope = (CycleAt(tool, step, b2) - yb) / Seconds(b2 - b);
        if (slope > 0) knee = Seconds(b) - (yb - flat) / slope;
    }
    r.hasKnee = true;
    r.knee = std::round(knee * 1e6) / 1e6;
    r.kneeWph = 3600.0 / flat;
    return r;
}

int FindStep(const Tool& tool, std::string_view what) {
    int n = 0;
    const auto [end, ec] = std::from_chars(what.data(), what.data() + what.size(), n);
    if (ec == std::errc() && end == what.data() + what.size() && !what.empty() && what[0] != '-' && what[0] != '+') {
        return n >= 1 && n <= static_cast<int>(tool.steps.size()) ? n - 1 : -1;
    }
    for (std::size_t i = 0; i < tool.steps.size(); ++i)
        if (tool.steps[i].name == what) return static_cast<int>(i);
    return -1;
}

}  // namespace flow
