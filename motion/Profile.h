// Trapezoidal motion profiles: how a robot axis moves from rest to rest when it has a
// top speed and an acceleration, as a real tool's axes do (the transfer's step table
// moves every axis at one even speed instead). Distances are in track-bar units (R1 in
// 1/100 of full extension, T in 0.1 degree, Z in 1/10000 model unit, X in 1/1000 scene
// unit), times in whole milliseconds, so a move's duration is exact and the same on
// every run.
#pragma once

#include <cstdint>

#include "motion/Actuators.h"
#include "motion/Teach.h"

namespace motion {

// The animation timer's interval at x1: one tick of the transfer (the event log counts
// the same tick, track::kTickMs).
constexpr int kTransferTickMs = 50;
// The default acceleration reaches the top speed in this many ticks.
constexpr int kAccelTicks = 2;

struct AxisLimits {
    double Speed = 0;  // track-bar units per second, > 0
    double Accel = 0;  // track-bar units per second squared, > 0
    friend bool operator==(const AxisLimits&, const AxisLimits&) = default;
};

// The duration of a move over `distance` (either sign) from rest to rest: accelerate,
// cruise at the top speed if there is room, decelerate. Rounded up to a whole
// millisecond; 0 for no distance.
std::int64_t ProfileMs(double distance, const AxisLimits& limits);

// How far the axis has gone `ms` into that move, with the sign of `distance`: 0 at 0,
// exactly `distance` from ProfileMs on. The profile is stretched by the rounding of its
// duration (under a millisecond), so it ends at rest on the millisecond it reports.
double ProfileAt(double distance, const AxisLimits& limits, std::int64_t ms);

// The axis's fastest move in the transfer's step table (over any served slot), per
// second: the distance of that step's move over the ten ticks it takes.
double TransferTopSpeed(Robot robot, Axis axis);

// The default limits of an axis: the transfer's top speed, reached in kAccelTicks. An
// axis the transfer never moves (the VAC robot's X) takes the other robot's limits.
AxisLimits TransferLimits(Robot robot, Axis axis);

}  // namespace motion
