// The robot test: the ATM robot extends, lifts, retracts with a wafer, travels and turns,
// puts the wafer down and comes back, over and over, while the 3D text bobs. Eight
// phases of eleven ticks, as a table (motion/RobotTest.cpp).
#pragma once

#include "motion/Actuators.h"
#include "scene/SceneState.h"

namespace motion {

constexpr int kRobotTestPhases = 8;

// One tick of phase RbtTestPhase: the phase's wafer box and bars through the controls,
// the text's bob in TextVibrateOffset; then on to the next tick and phase.
void RobotTestTick(SceneState& s, Actuators& act);

// What the robot does in a phase ("retracts carrying a wafer"); "" outside 0..7.
const char* RobotTestPhaseName(int phase);

}  // namespace motion
