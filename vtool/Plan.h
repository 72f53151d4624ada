// A command as the tool carries it out: a job of motion segments and timed settings,
// planned once when it starts, from where the tool stands then. Segments run one after
// the other; within one, every axis it moves follows its own trapezoidal profile
// (motion/Profile.h) and the segment lasts as long as its slowest axis. Settings change
// a valve, the pins, the plasma, a dock, the served slot, or hand a wafer over, each at
// its time into the job.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "motion/Teach.h"
#include "track/Look.h"
#include "vtool/Model.h"
#include "vtool/Settings.h"

namespace vtool {

struct AxisMove {
    int axis = 0;          // motion::Axis
    int from = 0, to = 0;  // track-bar positions
    motion::AxisLimits limits{};
    std::int64_t ms = 0;  // its profile's duration
};

struct Segment {
    std::int64_t start = 0, ms = 0;  // into the job
    std::vector<AxisMove> moves;
};

enum class SetKind {
    Valve,     // index: track::Valve; value: ValveState
    Pins,      // index: PM1, PM2; value: PinState
    Plasma,    // index: PM1, PM2; value: on
    Dock,      // index: LP1, LP2; value: docked
    AtmSlot,   // value: the slot the ATM's load-port rows serve, 0..24
    HandOver,  // index: the station's place; value: 1 pick (place to arm), 0 place (arm to place)
};

struct Setting {
    std::int64_t at = 0;  // into the job
    SetKind kind = SetKind::Valve;
    int index = 0, value = 0;
};

struct Job {
    int robot = -1;  // the robot whose axes it drives, -1 for none
    std::vector<Segment> segments;
    std::vector<Setting> settings;  // in time order
    bool sweep = false;             // the aligner turns once, 0 to 360 degrees, over the job
    std::int64_t ms = 0;            // its duration
};

// A robot's axes (motion::Axis order), track-bar positions.
using Pose = std::array<int, 4>;

// The pose of a taught row: station "Home", "LP1", ... (a load port's Z follows `slot`,
// 0..24, as the panel's slot combo makes it), retracted or extended, hand up or down.
Pose StationPose(const TeachTableT& teach, int robot, std::string_view station, int slot, bool extended, bool up);
// The place a robot's arm reaches at a station (a load port's: the slot's), kNowhere at Home.
track::Place StationPlace(int robot, std::string_view station, int slot);

// To a pose as a tool moves: the arm retracted first when anything else must move and it
// is out, then turn, travel and lift together, then the arm's reach last.
Job PlanMove(const Model& m, const Settings& s, const TeachTableT& teach, int robot, const Pose& target);
// A pick or a place at a station: to the station retracted below (pick) or above (place)
// the wafer, extend, lift or lower by the slot's stroke (Up and Dn rows), handing the
// wafer over half-way, retract.
Job PlanHandOver(const Model& m, const Settings& s, const TeachTableT& teach, int robot, std::string_view station,
                 int slot, bool pick);

// The times into a job at which it changes the tool in steps (segment ends, settings, its end).
std::vector<std::int64_t> KeyTimes(const Job& job);

// The driven axes (and the aligner's sweep) `t` ms into the job, into the record.
void SampleMotion(const Job& job, std::int64_t t, Model& m);
// One setting into the record. A hand-over only moves a wafer that is there onto a
// place that is free; false when it could not.
bool ApplySetting(const Setting& s, int robot, Model& m);

}  // namespace vtool
