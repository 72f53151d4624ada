// What if: wafers an hour against one step's process time, and the knee where that step
// starts deciding the cycle (below it another term decides and the rate stays flat; above
// it the rate falls as m / (p + the chamber's empty time)).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "flow/Analysis.h"

namespace flow {

struct SweepPoint {
    double process = 0;  // seconds
    double cycle = 0;    // the analysis, seconds a wafer
    double wph = 0;
    double simulated = 0;  // the simulation's steady cycle, seconds (0: not simulated or never steady)
    std::string deciding;  // "transport-bound: RBT1"
};

struct SweepResult {
    int step = 0;
    std::string stepName;
    double from = 0, to = 0;
    std::vector<SweepPoint> points;
    bool hasKnee = false;
    double knee = 0;           // seconds: the process time where the step's term meets the largest other
    double kneeWph = 0;        // the rate there
    std::string below, above;  // what decides at the sweep's two ends
};

constexpr int kMaxSweepPoints = 10000;

// `points` process times from `from` to `to` seconds (both included) for step `step`.
SweepResult Sweep(const Tool& tool, int step, double from, double to, int points, bool simulate = true);

// A step by its number counted from 1 ("2") or its name ("PM1/PM2"); -1 when none.
int FindStep(const Tool& tool, std::string_view what);

}  // namespace flow
