// The results as text for a terminal, as JSON for a script, and the schedule as CSV.
#pragma once

#include <string>

#include "flow/Analysis.h"
#include "flow/Simulation.h"
#include "flow/Sweep.h"

namespace flow {

struct Results {
    std::string file;  // the description it came from
    const Tool* tool = nullptr;
    const Analysis* analysis = nullptr;
    const Schedule* schedule = nullptr;
    const SweepResult* sweep = nullptr;  // or none
};

std::string TextReport(const Results& r);
// At least {"cycle", "wph", "bound", "bottleneck", "simulated"}, then the terms with their
// rows, the simulation's figures per resource and the sweep.
std::string JsonReport(const Results& r);
// One interval a line: resource,kind,start,end,state,activity,wafer (seconds; RFC 4180).
std::string ScheduleCsv(const Schedule& s);

}  // namespace flow
