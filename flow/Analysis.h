// The steady-state analysis: the cycle time as the largest of a few terms, each the time
// one resource needs a wafer once the tool runs steady (docs/throughput.md derives them):
//   a robot's term: everything it does in one cycle (transport-bound when it decides);
//   a step's term: a chamber's process plus the time it stands empty between an unload
//     and its next load, shared by the step's parallel chambers (process-bound);
//   the whole tool's load lock: pump, vent and both robots' time at it (process-bound).
// Each term keeps its sum line by line (rows), so a reader can check it by hand.
#pragma once

#include <string>
#include <vector>

#include "flow/Model.h"

namespace flow {

struct Row {
    std::string what;  // "pick W1 from PM1", "move to LL out", "process"
    double seconds = 0;
};

enum class TermKind { Robot, Chamber, LoadLock };

struct Term {
    TermKind kind = TermKind::Robot;
    std::string name;       // "RBT1: one arm, backward sequence", "PM1/PM2: 2 chambers"
    std::string resource;   // what the deciding term names: "RBT1", "PM1/PM2", "LL1"
    std::string formula;    // as docs/throughput.md writes it
    std::string source;     // the published result it comes from
    std::vector<Row> rows;  // the sum
    int divisor = 1;        // the chambers (or the robot cycles) sharing the sum
    double seconds = 0;     // the sum over the divisor
    int step = -1;          // Chamber: the step, -1 for the aligner
};

struct Analysis {
    std::vector<Term> terms;          // the robots, the stations in route order, the load lock
    int deciding = 0;                 // the largest term (the first of equal ones)
    double cycle = 0;                 // seconds a wafer, steady
    double wph = 0;                   // wafers an hour
    std::string bound;                // "transport" or "process"
    std::string bottleneck;           // the deciding term's resource
    std::vector<Row> firstWaferRows;  // the first wafer alone through the empty tool
    double firstWafer = 0;
    int lot = 0;
    double lotTime = 0;  // first wafer out, then the rest at the cycle
};

Analysis Analyse(const Model& m);
std::string Deciding(const Analysis& a);  // "process-bound: PM2"

}  // namespace flow
