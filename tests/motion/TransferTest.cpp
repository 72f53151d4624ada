// The transfer's step table and its engine without a window: the rows are in step order
// with every muted run closed by a write, a cycle is 1091 ticks that end on the next
// slot, the caption arithmetic agrees with the engine tick for tick, and each axis moves
// from row to row truncated toward zero.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "motion/StepCaptions.h"
#include "motion/Transfer.h"
#include "tests/motion/RecordingActuators.h"

namespace {

// The fields the window lends the engine, at the start of a run.
struct EngineRun {
    std::int32_t step = 0, tick = 0, slot = 0;
    bool muted = false;
    FoupSlotsT foups{};
    RecordingActuators act;
    motion::TransferEngine engine;

    EngineRun() {
        for (auto& f : foups) f.fill(true);
    }
    void Tick() { engine.Tick({step, tick, slot, muted, foups, act.teach}, act); }
};

TEST(TransferSteps, OneRowPerStepAndEveryMutedRunEndsInAWrite) {
    using motion::Op;
    const auto& steps = motion::TransferSteps();
    ASSERT_EQ(steps.size(), static_cast<size_t>(motion::kLastStep + 1));
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].number, static_cast<int>(i));
        bool muted = false;
        const auto& acts = steps[i].actions;
        for (size_t j = 0; j < acts.size(); ++j) {
            if (acts[j].op == Op::MuteOn) {
                EXPECT_FALSE(muted) << "step " << i;
                muted = true;
            } else if (acts[j].op == Op::MuteOff) {
                EXPECT_TRUE(muted) << "step " << i;
                muted = false;
                ASSERT_LT(j + 1, acts.size()) << "step " << i;
                EXPECT_TRUE(acts[j + 1].op == Op::Move || acts[j + 1].op == Op::AlgSweep) << "step " << i;
            }
        }
        EXPECT_FALSE(muted) << "step " << i;
    }
}

TEST(TransferEngine, ACycleEndsOnTheNextSlotWhereTheCaptionsSayItDoes) {
    EngineRun run;
    EXPECT_EQ(motion::CycleTicks(), 1091);
    for (std::int64_t played = 0; played <= 2 * motion::CycleTicks() + 5; ++played) {
        const motion::TransferPosition at = motion::PositionAfter(played);
        ASSERT_EQ(at.Step, run.step) << "after " << played << " ticks";
        ASSERT_EQ(at.Tick, run.tick) << "after " << played << " ticks";
        ASSERT_EQ(at.Cycle, run.slot) << "after " << played << " ticks";
        run.Tick();
    }
    EXPECT_EQ(run.act.combos[motion::Combo::AtmSlot], 2);  // chosen in the slot combo as each cycle ends
    EXPECT_FALSE(run.muted);
}

struct AxisCase {
    int step;
    motion::Bar bar;
    std::array<int, 11> positions;  // ticks 0 to 10
};

TEST(TransferEngine, AxesMoveFromRowToRowTruncatedTowardZero) {
    using motion::Bar;
    const AxisCase cases[] = {
        {3, Bar::AtmZ, {30, 32, 35, 37, 40, 42, 45, 47, 50, 53, 55}},       // slot 1 lower to upper level
        {8, Bar::AtmR1, {54, 46, 39, 31, 24, 17, 9, 2, -5, -12, -20}},      // 31.8 -> 31, -12.6 -> -12
        {25, Bar::VacZ, {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170}},  // from the Home row
        {30, Bar::VacZ, {210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220}},
        {60, Bar::VacT, {900, 990, 1080, 1170, 1260, 1350, 1440, 1530, 1620, 1710, 1800}},
        {100, Bar::AtmX, {150, 135, 120, 105, 90, 75, 60, 45, 30, 15, 0}},
    };
    EngineRun run;
    for (const AxisCase& c : cases) {
        while (run.step != c.step) run.Tick();
        for (int t = 0; t <= 10; ++t) {
            run.Tick();
            EXPECT_EQ(run.act.bars[c.bar], c.positions[t]) << "step " << c.step << " tick " << t;
        }
    }
}

}  // namespace
