// The tool as a route and the robots' cycles over it: what the analysis (flow/Analysis.h)
// sums and the simulation (flow/Simulation.h) plays.
//
// A wafer's route is a list of entries: a source, the stations it stops at, a sink. A
// boundary b joins entry b to entry b + 1 and belongs to the robot that carries wafers
// across it. Each robot repeats one cycle, written once as a list of pattern ops:
//   one arm, the backward sequence: every boundary of the robot, the most downstream
//     first, each a pick at its source and a place at its destination;
//   two arms, the swap sequence: the robot's stations in route order; where it both
//     unloads and loads, it picks the finished wafer, turns (swap) and places the one it
//     brought.
// Robot cycle k carries across boundary b the wafer k - lag - S(b), where S(b) is the
// number of wafers the entries before b keep from one cycle to the next (a step its
// chambers, the aligner one, the load lock none). Ops whose wafer is outside the lot are
// left out: that is how the tool fills at the start of a lot and empties at its end.
// Wafer x goes to chamber x mod m of a step with m chambers: the round robin.
#pragma once

#include <string>
#include <vector>

#include "flow/Tool.h"

namespace flow {

enum class EntryKind { Source, Aligner, LockIn, Step, LockOut, Sink };

struct Entry {
    EntryKind kind;
    std::string name;    // what the tables call it: "LP in", "ALG", "LL1", "PM1/PM2"
    int step = -1;       // Step: its index in Tool::steps
    int chambers = 1;    // the places it has
    int firstPlace = 0;  // its places are firstPlace .. firstPlace + chambers - 1
    Ms time = 0;         // process (Step), alignment, pump (LockIn), vent (LockOut)
    Ms clean = 0;        // Step: after each unload
    int hold = 0;        // wafers kept from one robot cycle to the next
};

// Somewhere a robot stops. The load lock is one place for both of its entries.
struct Place {
    std::string name;
    bool resource = false;  // holds wafers for a time: a row of the Gantt chart
    int entry = -1;         // the entry it belongs to (the lock: its LockIn entry)
};

enum class OpKind { Pick, Place, Swap };

struct PatternOp {
    OpKind kind;
    int boundary = -1;  // Pick: at the source of the boundary; Place: at its destination
    int lag = 0;        // the wafer is that of `lag` cycles before
    int phase = 0;      // at the load lock: added to the cycle to give the lock's phase
};

struct Model {
    Tool tool;
    std::vector<Entry> entries;  // the route, source first, sink last
    std::vector<Place> places;
    std::vector<int> robotOf;                    // per boundary
    std::vector<int> offset;                     // per boundary: S(b)
    std::vector<std::vector<PatternOp>> cycles;  // per robot, in the order it works
    int lockPlace = -1;                          // the whole tool's load lock
    int lockIn = -1, lockOut = -1;               // its entries
    int hyper = 1;                               // lcm of the chambers: the round robin repeats after it
};

Model BuildModel(const Tool& tool);

// One operation of a run: a pattern op with its wafer.
struct Op {
    OpKind kind;
    int boundary = -1;
    int wafer = -1;  // counted from 0
    long cycle = 0;  // the robot's cycle
    int entry = -1;  // where: the entry and the place
    int place = -1;
    long phase = -1;  // at the load lock: its phase, in which the ATM robot works before the VAC robot
    int pattern = 0;  // its index in the robot's cycle
};

// Every op robot `robot` does for a lot of `lot` wafers, in order.
std::vector<Op> RobotOps(const Model& m, int robot, int lot);

Ms OpTime(const Robot& r, OpKind kind);
// The time robot `robot` takes from place `from` to place `to` (from -1: where it starts).
// Today one time for any two stations, as in the published analyses; this is the one place
// to derive it instead from the motion profiles and the taught positions of the two.
Ms MoveTime(const Model& m, int robot, int from, int to);

bool IsLock(const Model& m, const Op& op);  // at the whole tool's load lock
int SideOf(const Model& m, int robot);      // at the lock: 0 atmospheric (ATM robot), 1 vacuum

}  // namespace flow
