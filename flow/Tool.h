// A cluster tool as the throughput analysis and the simulation see it: the serial process
// steps with their parallel chambers, the robots, and in the whole tool the aligner and
// the load lock. Read from a JSON file in one of two forms (docs/tool.schema.json):
//
//   the published single-cluster form, checked against the literature as it is written:
//     {"robot": {"arms": 1, "pick": w, "place": w, "move": v, "swap": s},
//      "steps": [{"chambers": m, "process": p, "clean": c}, ...]}
//     one robot serves everything; the load lock is where the route starts and ends,
//     takes no time and has separate in and out positions;
//
//   the whole tool, as on screen:
//     {"robots": {"atm": {...}, "vac": {...}}, "aligner": {"time": t},
//      "loadlock": {"pump": p, "vent": v}, "steps": [...]}
//     wafers go load port -> aligner -> load lock (pumped) -> the steps -> load lock
//     (vented) -> load port; the ATM robot serves the load port, the aligner and the
//     lock's atmospheric side, the VAC robot the lock's vacuum side and the steps. The
//     lock has one slot, used both ways.
//
// Times are seconds in the file and whole milliseconds here (Ms), so that sums and
// comparisons are exact.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flow {

using Ms = std::int64_t;  // milliseconds

constexpr int kDefaultLot = 25;  // a FOUP
constexpr int kMaxLot = 1000;
constexpr int kMaxSteps = 20;
constexpr int kMaxChambers = 8;  // per step; the round robin repeats after lcm(1..8) = 840 wafers at most

struct Robot {
    std::string name;
    int arms = 1;  // 1: the backward sequence; 2: the swap sequence
    Ms pick = 0;   // take a wafer from a station (reach in, lift, retract)
    Ms place = 0;  // put one down
    Ms move = 0;   // from one station to another (see MoveTime in flow/Model.h)
    Ms swap = 0;   // two arms: turn from the unloading arm to the loaded one at a station
};

struct Step {
    std::string name;                   // "PM1/PM2" unless the file names it
    std::vector<std::string> chambers;  // the parallel chambers' names, one a chamber
    Ms process = 0;                     // a wafer's time in a chamber
    Ms clean = 0;                       // after each unload, before the next load
};

struct Aligner {
    std::string name;
    Ms time = 0;
};

struct LoadLock {
    std::string name;
    Ms pump = 0;  // from the atmospheric arm leaving to the vacuum arm reaching in
    Ms vent = 0;  // from the vacuum arm leaving to the atmospheric arm reaching in
};

struct Tool {
    std::string name;
    bool published = true;           // the published single-cluster form
    std::vector<Robot> robots;       // published: the robot; whole tool: ATM, then VAC
    std::optional<Aligner> aligner;  // whole tool only, and only when the file has one
    LoadLock loadLock;               // published: its name only (it takes no time)
    std::vector<Step> steps;
    int lot = kDefaultLot;  // wafers in a lot
};

struct ToolOrError {
    std::optional<Tool> tool;
    std::string error;  // "FILE: steps[1].chambers: must be a whole number of at least 1, not 0"
};

// The file's text, named `file` in messages. Every field is checked: a missing one, an
// unknown one, a wrong type or an out-of-range value is refused with its path and reason.
ToolOrError ReadTool(std::string_view text, const std::string& file);
ToolOrError ReadToolFile(const std::string& path);  // the file read first ("FILE: cannot read: ...")

// The tool shipped for the tool on screen (flow/tools/default.json, built in).
std::string_view DefaultToolJson();
Tool DefaultTool();

double Seconds(Ms t);                                   // t / 1000
std::string FormatSeconds(double s, int decimals = 3);  // "24.200"

}  // namespace flow
