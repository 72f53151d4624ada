// The robot test's table without a window: the eight phases drive the ATM robot round its
// cycle, the wafer box follows the phases that carry one, and the text bobs once a phase.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>

#include "motion/RobotTest.h"
#include "tests/motion/RecordingActuators.h"

namespace {

// One checked moment: phase and k are the counters before a tick, the rest what the bars and the
// wafer box hold after it. Phase 3 at k 5 expects t 900 and x 100, half-way to 1800 and 200.
struct PoseCase {
    int phase, k;
    int r1, z, t, x;
    bool wafer;
};

TEST(RobotTest, PhasesDriveTheAtmRobotRoundItsCycle) {
    // Keep the rows in the order the run reaches them: the loop only looks at the next unmatched
    // row, so one out of place blocks those after it.
    const PoseCase cases[] = {
        {0, 0, 0, 0, 0, 0, false},        {0, 3, 30, 0, 0, 0, false},       {0, 10, 100, 0, 0, 0, false},
        {1, 5, 100, 100, 0, 0, false},    {1, 10, 100, 200, 0, 0, false},   {2, 0, 100, 200, 0, 0, true},
        {2, 7, 30, 200, 0, 0, true},      {3, 5, 0, 200, 900, 100, true},   {3, 10, 0, 200, 1800, 200, true},
        {4, 4, 40, 200, 1800, 200, true}, {5, 10, 100, 0, 1800, 200, true}, {6, 0, 100, 0, 1800, 200, false},
        {6, 10, 0, 0, 1800, 200, false},  {7, 5, 0, 0, 900, 100, false},    {7, 10, 0, 0, 0, 0, false},
    };
    using motion::Bar;
    RecordingActuators act;
    std::int32_t phase = 0, tick = 0;
    float bob = 0;
    std::size_t next = 0;
    // Ticks 0 to 10 make 11 calls a phase, so this is exactly one round.
    for (int n = 0; n < motion::kRobotTestPhases * 11; ++n) {
        // Copied first because the tick advances both counters through the fields it is lent.
        const int p = phase, k = tick;
        motion::RobotTestTick({phase, tick, bob}, act);
        if (next < std::size(cases) && cases[next].phase == p && cases[next].k == k) {
            const PoseCase& c = cases[next++];
            EXPECT_EQ((std::array<int, 4>{act.bars[Bar::AtmR1], act.bars[Bar::AtmZ], act.bars[Bar::AtmT],
                                          act.bars[Bar::AtmX]}),
                      (std::array<int, 4>{c.r1, c.z, c.t, c.x}))
                << "phase " << p << " k " << k;
            EXPECT_EQ(act.boxes[motion::Box::AtmWafer], c.wafer) << "phase " << p << " k " << k;
        }
    }
    EXPECT_EQ(next, std::size(cases));
    EXPECT_EQ(phase, 0);  // round again
    EXPECT_EQ(tick, 0);
    for (const auto& w : act.writes) {
        // Bars are numbered four to a robot; a quotient of 1 means values 4 to 7.
        EXPECT_NE(static_cast<int>(w.bar) / 4, 1) << "the VAC robot never moves";
        EXPECT_FALSE(w.mustDraw);
    }
}

TEST(RobotTest, TheTextBobsOnceAPhase) {
    // One sine period of height 0.01 over ten ticks: k 1 gives 0.01 * sin(36 degrees) = 0.005878.
    const float expected[] = {0.0f,       0.005878f,  0.009511f,  0.009511f,  0.005878f, 0.0f,
                              -0.005878f, -0.009511f, -0.009511f, -0.005878f, 0.0f};
    RecordingActuators act;
    std::int32_t phase = 0, tick = 0;
    float bob = 0;
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k <= 10; ++k) {
            motion::RobotTestTick({phase, tick, bob}, act);
            EXPECT_NEAR(bob, expected[k], 1e-6) << "phase " << p << " k " << k;
        }
    EXPECT_STREQ(motion::RobotTestPhaseName(2), "retracts carrying a wafer");
    // Phases count from 0, so 8 is one past the last and has no name.
    EXPECT_STREQ(motion::RobotTestPhaseName(8), "");
}

}  // namespace
