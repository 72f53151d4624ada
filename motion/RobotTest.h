// The robot test: the ATM robot extends, lifts, retracts with a wafer, travels and turns,
// puts the wafer down and comes back, over and over, while the 3D text bobs. Eight
// phases of eleven ticks, as a table (motion/RobotTest.cpp).
#pragma once

#include <cstdint>

#include "motion/Actuators.h"

namespace motion {

constexpr int kRobotTestPhases = 8;

// The fields of the tool's state the robot test reads and writes (the window's
// RbtTestPhase, RbtTestTick and TextVibrateOffset).
struct RobotTestRun {
    std::int32_t& Phase;  // 0..7
    std::int32_t& Tick;   // 0..10
    float& TextBob;       // added to the 3D text's height while it vibrates
};

// One tick of the run's phase: the phase's wafer box and bars through the controls,
// the text's bob; then on to the next tick and phase.
void RobotTestTick(const RobotTestRun& s, Actuators& act);

// What the robot does in a phase ("retracts carrying a wafer"); "" outside 0..7.
const char* RobotTestPhaseName(int phase);

}  // namespace motion
