// What the transfer does in each step of its table, in a few words, for the status bar:
// one row per step (motion/StepCaptions.cpp), kept beside the step table so that each
// row can be held against the table's row of the same number. The robot test's phases
// are named beside their own table (motion/RobotTest.h).
#pragma once

#include <cstdint>
#include <string>


namespace motion {

struct StepCaptionRow {
    int step;          // the step table's row number, 0 to kLastStep
    const char* text;  // what the tool does in it
};

const StepCaptionRow* StepCaptionRows();  // kLastStep + 1 rows, in step order
const char* StepCaption(int step);        // "" outside 0..kLastStep

// Where a run of the transfer stands, told from the ticks played since its start.
struct TransferPosition {
    int Step = 0;           // the table's row now playing (or next to play), 0..kLastStep
    int Tick = 0;           // its next tick
    std::int64_t Cycle = 0;  // whole cycles played before this one
};

int StepTicks(int step);       // ticks step `step` runs: 11, or fewer when it ends itself early
int StepStartTick(int step);   // ticks of the cycle played before step `step` starts
int CycleTicks();              // ticks of one whole cycle (every step of the table)
TransferPosition PositionAfter(std::int64_t ticks);  // where a run stands after that many ticks

// "Step 27/101 · VAC robot L/L1 → PM1 · slot 3/25 · cycle 1": steps, slots and cycles
// counted from 1, the way a user counts them.
std::string TransferCaption(int step, int slot, std::int64_t cycle);

}  // namespace motion
