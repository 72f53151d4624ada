// Trapezoidal profiles, and the default limits taken from the transfer's step table.
#include "motion/Profile.h"

#include <algorithm>
#include <cmath>

#include "motion/Transfer.h"

namespace motion {

namespace {

// The profile in continuous time: the times of its three phases and its peak speed.
struct Phases {
    double accel = 0, cruise = 0, total = 0;  // seconds
    double peak = 0;                          // units per second
};

Phases PhasesOf(double length, const AxisLimits& l) {
    Phases p;
    if (length <= 0 || l.Speed <= 0 || l.Accel <= 0) return p;
    if (length <= l.Speed * l.Speed / l.Accel) {  // no room to reach the top speed: a triangle
        p.accel = std::sqrt(length / l.Accel);
        p.peak = l.Accel * p.accel;
    } else {
        p.accel = l.Speed / l.Accel;
        p.peak = l.Speed;
        p.cruise = (length - l.Speed * p.accel) / l.Speed;
    }
    p.total = 2 * p.accel + p.cruise;
    return p;
}

// Distance covered t seconds into the continuous profile.
double Covered(double length, const Phases& p, const AxisLimits& l, double t) {
    if (t <= 0) return 0;
    if (t >= p.total) return length;
    if (t < p.accel) return 0.5 * l.Accel * t * t;
    const double ramp = 0.5 * l.Accel * p.accel * p.accel;
    if (t < p.accel + p.cruise) return ramp + p.peak * (t - p.accel);
    const double left = p.total - t;
    return length - 0.5 * l.Accel * left * left;
}

// The value of one end of a step-table move, for the given served slot.
double EndValue(const Point& p, Robot robot, Axis axis, const TeachTableT& teach, int slot) {
    if (p.slot) return SlotHeight(teach, slot, p.port, p.ext, p.up);
    const TeachPos& row = teach[static_cast<int>(robot)][p.row];
    switch (axis) {
        case Axis::R1:
            return row.R1;
        case Axis::T:
            return row.T;
        case Axis::Z:
            return row.Z;
        case Axis::X:
            return row.X;
    }
    return 0;
}

}  // namespace

std::int64_t ProfileMs(double distance, const AxisLimits& limits) {
    const Phases p = PhasesOf(std::fabs(distance), limits);
    if (p.total <= 0) return 0;
    // A hair below a whole millisecond is that millisecond: no 501 ms from rounding noise.
    return static_cast<std::int64_t>(std::ceil(p.total * 1000.0 - 1e-6));
}

double ProfileAt(double distance, const AxisLimits& limits, std::int64_t ms) {
    const std::int64_t total = ProfileMs(distance, limits);
    if (ms >= total) return distance;
    if (ms <= 0) return 0;
    const double length = std::fabs(distance);
    const Phases p = PhasesOf(length, limits);
    const double t = static_cast<double>(ms) / static_cast<double>(total) * p.total;
    return std::copysign(Covered(length, p, limits, t), distance);
}

double TransferTopSpeed(Robot robot, Axis axis) {
    const TeachTableT teach = MakeTeachTable();
    double longest = 0;
    for (const Step& step : TransferSteps())
        for (const Action& a : step.actions) {
            if (a.op != Op::Move || a.robot != robot || a.axis != axis) continue;
            for (int slot = 0; slot < kFoupSlotCount; ++slot)
                longest = std::max(longest, std::fabs(EndValue(a.to, robot, axis, teach, slot) -
                                                      EndValue(a.from, robot, axis, teach, slot)));
        }
    return longest / (kLastTick * kTransferTickMs / 1000.0);
}

AxisLimits TransferLimits(Robot robot, Axis axis) {
    double speed = TransferTopSpeed(robot, axis);
    // An axis the transfer never moves (the VAC robot's travel) borrows the other robot's.
    if (speed <= 0) speed = TransferTopSpeed(robot == Robot::Atm ? Robot::Vac : Robot::Atm, axis);
    return {speed, speed * 1000.0 / (kAccelTicks * kTransferTickMs)};
}

}  // namespace motion
