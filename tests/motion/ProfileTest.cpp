// Trapezoidal profiles: their durations, their shape, and the default limits taken from
// the transfer's step table.
#include <gtest/gtest.h>

#include <cmath>

#include "motion/Profile.h"

namespace {

using motion::AxisLimits;
using motion::ProfileAt;
using motion::ProfileMs;

TEST(Profile, DurationsOfTrianglesAndTrapezoids) {
    struct Case {
        const char* name;
        double distance;
        AxisLimits limits;
        std::int64_t ms;
    };
    const Case cases[] = {
        // 1000 units at 1000/s reached in 0.1 s: 0.1 up, 0.9 cruising, 0.1 down.
        {"trapezoid", 1000, {1000, 10000}, 1100},
        {"backwards the same", -1000, {1000, 10000}, 1100},
        // 25 units never reach the top speed: up and down in sqrt(25 / 10000) = 0.05 s each.
        {"triangle", 25, {1000, 10000}, 100},
        {"just reaching the top speed", 100, {1000, 10000}, 200},
        {"rounded up to a whole millisecond", 1, {1000, 10000}, 20},  // 2 * sqrt(1e-4) = 0.02 s
        {"a third of a millisecond over", 1000, {3000, 1e9}, 334},    // 0.3333 s cruise + 6 microseconds of ramps
        {"no distance", 0, {1000, 10000}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ProfileMs(c.distance, c.limits), c.ms) << c.name;
}

// From rest to rest: it starts at 0, ends exactly on the distance at its duration, never
// goes back or beyond, speeds up to the top speed and slows down symmetrically.
TEST(Profile, RisesMonotonicallyToExactlyItsDistance) {
    for (const double distance : {1000.0, -1800.0, 25.6, 0.5}) {
        const AxisLimits l{3600, 36000};
        const std::int64_t total = ProfileMs(distance, l);
        SCOPED_TRACE(distance);
        EXPECT_EQ(ProfileAt(distance, l, 0), 0.0);
        EXPECT_EQ(ProfileAt(distance, l, total), distance);
        EXPECT_EQ(ProfileAt(distance, l, total + 500), distance);
        EXPECT_EQ(ProfileAt(distance, l, -5), 0.0);
        double last = 0, fastest = 0;
        for (std::int64_t ms = 1; ms <= total; ++ms) {
            const double at = ProfileAt(distance, l, ms);
            const double step = std::fabs(at - last);
            EXPECT_GE(std::fabs(at), std::fabs(last)) << ms;
            EXPECT_LE(std::fabs(at), std::fabs(distance)) << ms;
            EXPECT_LE(step, l.Speed / 1000 * 1.001) << ms;  // never faster than the top speed
            fastest = std::max(fastest, step);
            last = at;
        }
        // Half-way in time is half-way in distance.
        if (total % 2 == 0) {
            EXPECT_NEAR(ProfileAt(distance, l, total / 2), distance / 2, 1e-9);
        }
        if (std::fabs(distance) > l.Speed * l.Speed / l.Accel) {
            EXPECT_NEAR(fastest, l.Speed / 1000, l.Speed / 1000 * 0.01);
        }
    }
}

// The defaults are the transfer's: its longest move of each axis in one step of ten
// 50 ms ticks, that speed reached in two ticks.
TEST(Profile, DefaultLimitsComeFromTheStepTable) {
    using motion::Axis;
    using motion::Robot;
    struct Case {
        Robot robot;
        Axis axis;
        double speed;  // track-bar units per second
        const char* longest;
    };
    const Case cases[] = {
        {Robot::Atm, Axis::R1, 148, "ALG-Ret to ALG-Ext: 74"},
        {Robot::Atm, Axis::T, 3600, "L/L1 to LP2: 1800"},
        {Robot::Atm, Axis::Z, 2520, "slot 25 of a port, Dn, to Home: 1260"},
        {Robot::Atm, Axis::X, 600, "L/L1 to LP2: 300"},
        {Robot::Vac, Axis::R1, 204, "PM-Ret to PM-Ext: 102"},
        {Robot::Vac, Axis::T, 3600, "PM1 to L/L1: 1800"},
        {Robot::Vac, Axis::Z, 440, "Home to PM-Ret(Dn): 220"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longest);
        EXPECT_DOUBLE_EQ(motion::TransferTopSpeed(c.robot, c.axis), c.speed);
        const AxisLimits l = motion::TransferLimits(c.robot, c.axis);
        EXPECT_DOUBLE_EQ(l.Speed, c.speed);
        EXPECT_DOUBLE_EQ(l.Accel, c.speed / 0.1);
    }
    // The VAC robot never travels in the transfer: its X borrows the ATM's limits.
    EXPECT_EQ(motion::TransferTopSpeed(Robot::Vac, Axis::X), 0.0);
    EXPECT_EQ(motion::TransferLimits(Robot::Vac, Axis::X), motion::TransferLimits(Robot::Atm, Axis::X));
}

}  // namespace
