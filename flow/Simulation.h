// The schedule, simulated: a lot of wafers through the tool, each robot repeating its
// cycle (flow/Model.h), every operation as early as the robot, the wafer and the
// station allow. Each resource's time is told in the vocabulary of equipment
// performance tracking (SEMI E116): idle (nothing to do), busy (doing its task) and
// blocked (a task it cannot get on with), with the reason in words.
#pragma once

#include <string>
#include <vector>

#include "flow/Model.h"

namespace flow {

enum class State { Idle, Busy, Blocked };
const char* StateName(State s);  // "idle", "busy", "blocked"

struct Interval {
    Ms start = 0, end = 0;
    State state = State::Idle;
    std::string what;  // "processing W3", "move to LL1", "waiting for PM1 to finish W3"
    int wafer = -1;    // counted from 0; -1 for none
};

struct Track {
    std::string name;                 // "RBT1", "PM1", "LL1"
    std::string kind;                 // "robot", "chamber", "aligner", "load lock"
    std::vector<Interval> intervals;  // in time order, covering 0 to the schedule's end
    Ms idle = 0, busy = 0, blocked = 0;
};

struct Schedule {
    int lot = 0;
    std::vector<Track> tracks;  // the robots, then the places that hold wafers, in route order
    std::vector<Ms> starts;     // per wafer: its pick from the source begins
    std::vector<Ms> exits;      // per wafer: its place at the sink ends
    Ms firstWafer = 0;          // the first wafer out
    Ms end = 0;                 // the last wafer out: the lot's time
    double steadyCycle = 0;     // ms a wafer once the tool runs steady (a longer run); 0 if it never does
};

// The lot of `lot` wafers. With `intervals` false only the times are kept (for sweeps).
Schedule Simulate(const Model& m, int lot, bool intervals = true);

// The steady cycle in ms: the tool run long, the spacing of wafers out in the middle of
// the run. 0 when no repeating pattern shows.
double SteadyCycle(const Model& m);

}  // namespace flow
