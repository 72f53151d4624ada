// The robot test's phases and their player.
#include "motion/RobotTest.h"

#include <cmath>
#include <numbers>

namespace motion {

namespace {

constexpr int kLastTick = 10;  // a phase runs ticks 0..10

// A bar driven from one position to another over a phase, in whole track-bar units.
struct Ramp {
    Bar bar = Bar::AtmR1;
    int from = 0, to = 0;
    bool used = false;
};

enum class Wafer { Keep, On, Off };  // the ATM wafer box, set on every tick of the phase

struct Phase {
    const char* name;  // what the robot does, for the status bar
    Wafer wafer;
    Ramp ramps[2];  // in the order they are set
};

constexpr Ramp R1(int from, int to) { return {Bar::AtmR1, from, to, true}; }
constexpr Ramp Z(int from, int to) { return {Bar::AtmZ, from, to, true}; }
constexpr Ramp T(int from, int to) { return {Bar::AtmT, from, to, true}; }
constexpr Ramp X(int from, int to) { return {Bar::AtmX, from, to, true}; }

// clang-format off
constexpr Phase kPhases[kRobotTestPhases] = {
    {"extends",                     Wafer::Keep, {R1(0, 100)}},
    {"lifts",                       Wafer::Keep, {Z(0, 200)}},
    {"retracts carrying a wafer",   Wafer::On,   {R1(100, 0)}},
    {"travels and turns",           Wafer::Keep, {X(0, 200), T(0, 1800)}},
    {"extends",                     Wafer::Keep, {R1(0, 100)}},
    {"lowers",                      Wafer::Keep, {Z(200, 0)}},
    {"retracts empty",              Wafer::Off,  {R1(100, 0)}},
    {"travels and turns back",      Wafer::Keep, {X(200, 0), T(1800, 0)}},
};
// clang-format on

}  // namespace

const char* RobotTestPhaseName(int phase) {
    return phase >= 0 && phase < kRobotTestPhases ? kPhases[phase].name : "";
}

void RobotTestTick(const RobotTestRun& s, Actuators& act) {
    const int k = s.Tick;
    const Phase& phase = kPhases[s.Phase];
    if (phase.wafer != Wafer::Keep) act.SetBox(Box::AtmWafer, phase.wafer == Wafer::On);
    for (const Ramp& r : phase.ramps)
        if (r.used) act.WriteBar(r.bar, r.from + k * (r.to - r.from) / kLastTick, false);

    // One full bob of the text per phase.
    const double degrees = k * 360 / kLastTick;
    s.TextBob = static_cast<float>(std::sin(degrees * std::numbers::pi / 180.0) * 0.01);

    if (++s.Tick > kLastTick) {
        s.Tick = 0;
        if (++s.Phase >= kRobotTestPhases) s.Phase = 0;
    }
}

}  // namespace motion
