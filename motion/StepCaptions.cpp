// The step captions, one row per row of the step table (motion/StepTable.cpp), and the
// arithmetic of a cycle's ticks. Wafer A is the one from LP1 (it goes through PM1),
// wafer B the one from LP2 (through PM2); "processes" rows are the steps in which only
// time passes.
#include "motion/StepCaptions.h"

#include <array>

#include "motion/Transfer.h"

namespace motion {
namespace {

// clang-format off
constexpr StepCaptionRow kRows[] = {
    {0,   "ATM robot home · LP1 docks"},
    {1,   "ATM robot home → LP1"},
    {2,   "ATM robot reaches into LP1"},
    {3,   "ATM robot lifts wafer A from its LP1 slot"},
    {4,   "ATM robot withdraws from LP1 with wafer A"},
    {5,   "ATM robot LP1 → aligner"},
    {6,   "ATM robot reaches into the aligner"},
    {7,   "ATM robot sets wafer A on the aligner"},
    {8,   "ATM robot withdraws from the aligner"},
    {9,   "Aligner turns wafer A"},
    {10,  "Aligner: wafer A aligned"},
    {11,  "Aligner: wafer A aligned"},
    {12,  "ATM robot reaches into the aligner"},
    {13,  "ATM robot lifts wafer A from the aligner"},
    {14,  "ATM robot withdraws from the aligner with wafer A"},
    {15,  "ATM robot aligner → L/L1 · door valve opens"},
    {16,  "ATM robot reaches into L/L1"},
    {17,  "ATM robot sets wafer A in L/L1"},
    {18,  "ATM robot withdraws from L/L1"},
    {19,  "Door valve closes · ATM robot L/L1 → LP2"},
    {20,  "ATM robot reaches into LP2"},
    {21,  "ATM robot lifts wafer B from its LP2 slot"},
    {22,  "ATM robot withdraws from LP2 with wafer B"},
    {23,  "ATM robot LP2 → aligner"},
    {24,  "ATM robot reaches into the aligner"},
    {25,  "VAC robot home → L/L1 · GV1 opens · ATM robot sets wafer B on the aligner"},
    {26,  "ATM robot withdraws from the aligner"},
    {27,  "VAC robot reaches into L/L1 · aligner turns wafer B"},
    {28,  "VAC robot lifts wafer A from L/L1"},
    {29,  "VAC robot withdraws from L/L1 with wafer A"},
    {30,  "VAC robot L/L1 → PM1 · GV1 closes, GV3 opens · ATM robot reaches into the aligner"},
    {31,  "ATM robot lifts wafer B from the aligner"},
    {32,  "VAC robot reaches into PM1 · ATM robot withdraws from the aligner"},
    {33,  "PM1 pins take wafer A · ATM robot aligner → L/L1"},
    {34,  "VAC robot withdraws from PM1"},
    {35,  "PM1 pins down · GV3 closes · door valve opens"},
    {36,  "PM1 plasma on · ATM robot reaches into L/L1"},
    {37,  "ATM robot sets wafer B in L/L1"},
    {38,  "ATM robot withdraws from L/L1"},
    {39,  "Door valve closes"},
    {40,  "PM1 processes wafer A"},
    {41,  "PM1 processes wafer A"},
    {42,  "PM1 processes wafer A"},
    {43,  "PM1 processes wafer A"},
    {44,  "PM1 processes wafer A"},
    {45,  "VAC robot home → L/L1 · GV1 opens"},
    {46,  "PM1 processes wafer A"},
    {47,  "VAC robot reaches into L/L1"},
    {48,  "VAC robot lifts wafer B from L/L1"},
    {49,  "VAC robot withdraws from L/L1 with wafer B"},
    {50,  "VAC robot L/L1 → PM2 · GV1 closes, GV4 opens"},
    {51,  "PM1 processes wafer A"},
    {52,  "VAC robot reaches into PM2"},
    {53,  "PM2 pins take wafer B"},
    {54,  "VAC robot withdraws from PM2"},
    {55,  "PM2 pins down · GV4 closes"},
    {56,  "PM2 plasma on"},
    {57,  "PM1 and PM2 process"},
    {58,  "PM1 and PM2 process"},
    {59,  "PM1 plasma off"},
    {60,  "VAC robot PM2 → PM1 · PM1 pins up · GV3 opens"},
    {61,  "VAC robot reaches into PM1"},
    {62,  "PM1 pins down: VAC robot takes wafer A"},
    {63,  "VAC robot withdraws from PM1 with wafer A"},
    {64,  "VAC robot PM1 → L/L1 · GV3 closes, GV1 opens"},
    {65,  "VAC robot at L/L1"},
    {66,  "VAC robot reaches into L/L1"},
    {67,  "VAC robot sets wafer A in L/L1"},
    {68,  "VAC robot withdraws from L/L1"},
    {69,  "VAC robot L/L1 → home · GV1 closes"},
    {70,  "L/L1 vents · PM2 processes wafer B"},
    {71,  "L/L1 vents · PM2 processes wafer B"},
    {72,  "L/L1 vents · PM2 processes wafer B"},
    {73,  "L/L1 vents · PM2 processes wafer B"},
    {74,  "Door valve opens"},
    {75,  "ATM robot reaches into L/L1"},
    {76,  "ATM robot lifts wafer A from L/L1"},
    {77,  "ATM robot withdraws from L/L1 with wafer A · PM2 plasma off"},
    {78,  "ATM robot L/L1 → LP1 · door valve closes · VAC robot home → PM2 · PM2 pins up · GV4 opens"},
    {79,  "ATM robot reaches into LP1 · VAC robot reaches into PM2"},
    {80,  "ATM robot sets wafer A in its LP1 slot · PM2 pins down: VAC robot takes wafer B"},
    {81,  "ATM robot withdraws from LP1 · VAC robot withdraws from PM2 with wafer B"},
    {82,  "ATM robot LP1 → home · VAC robot PM2 → L/L1 · GV4 closes, GV1 opens"},
    {83,  "VAC robot at L/L1"},
    {84,  "VAC robot reaches into L/L1"},
    {85,  "VAC robot sets wafer B in L/L1"},
    {86,  "VAC robot withdraws from L/L1"},
    {87,  "VAC robot L/L1 → home · GV1 closes"},
    {88,  "L/L1 vents"},
    {89,  "L/L1 vents"},
    {90,  "L/L1 vents"},
    {91,  "L/L1 vents"},
    {92,  "ATM robot home → L/L1 · door valve opens"},
    {93,  "ATM robot reaches into L/L1"},
    {94,  "ATM robot lifts wafer B from L/L1"},
    {95,  "ATM robot withdraws from L/L1 with wafer B"},
    {96,  "ATM robot L/L1 → LP2 · door valve closes"},
    {97,  "ATM robot reaches into LP2"},
    {98,  "ATM robot sets wafer B in its LP2 slot"},
    {99,  "ATM robot withdraws from LP2"},
    {100, "ATM robot LP2 → home"},
};
// clang-format on
static_assert(std::size(kRows) == kLastStep + 1, "one caption per step");

// Each step's first tick within the cycle, and the cycle's length after the last.
std::array<int, kLastStep + 2> MakeStarts() {
    // The braces zero the array, so step 0 starts at tick 0 without being written; the loop fills
    // in the rest.
    std::array<int, kLastStep + 2> starts{};
    // A running sum. Steps of 11 ticks put step 1 at 11 and step 65 at 715; step 65 ends itself
    // after one tick, so step 66 starts at 716. The last pass writes element kLastStep + 1, which
    // comes to 1091 with the present table: 99 steps of 11 ticks and two of one.
    for (int step = 0; step <= kLastStep; ++step) starts[step + 1] = starts[step] + StepTicks(step);
    return starts;
}
// The sums are made on the first call and kept, since the step table does not change once built.
// StepTicks must not call this function, directly or through CycleTicks: it runs while the static
// is being initialised, and entering that initialisation again is undefined.
const std::array<int, kLastStep + 2>& Starts() {
    static const std::array<int, kLastStep + 2> starts = MakeStarts();
    return starts;
}

}  // namespace

// The rows are static, so the pointer stays valid and nothing is to be freed. No end marker
// follows the last row; a caller counts to kLastStep.
const StepCaptionRow* StepCaptionRows() { return kRows; }

// The row is found by its place in the array, not by its step field, so the rows must stay in step
// order; the static_assert above checks their number but not their order.
const char* StepCaption(int step) { return step >= 0 && step <= kLastStep ? kRows[step].text : ""; }

// A step ends after tick kLastTick, or after the first tick an EndStep action runs on.
int StepTicks(int step) {
    // Zero for a step outside the table, which also keeps the index below within bounds.
    if (step < 0 || step > kLastStep) return 0;
    // Starts from the full length, so that an EndStep can only shorten a step.
    int last = kLastTick;
    // The earliest EndStep wins, whatever its place in the row. In steps 65 and 83 its window
    // opens at tick 0, so last becomes 0 and the step runs one tick.
    for (const Action& a : TransferSteps()[step].actions)
        if (a.op == Op::EndStep && a.when.first < last) last = a.when.first;
    // Ticks count from 0, so a step whose last tick is 10 runs 11 of them.
    return last + 1;
}

// Takes one number more than the other step functions: kLastStep + 1 gives the end of the last
// step, the length of the cycle.
int StepStartTick(int step) { return step >= 0 && step <= kLastStep + 1 ? Starts()[step] : 0; }

int CycleTicks() { return Starts()[kLastStep + 1]; }

// Splits the count into whole cycles and a rest, then walks the start ticks to the step holding
// that rest. After 720 ticks the cycle is 0 and the rest 720; step 66 starts at 716 and step 67 at
// 727, so the result is step 66, tick 4. After 1091 ticks it is cycle 1, step 0, tick 0.
TransferPosition PositionAfter(std::int64_t ticks) {
    TransferPosition p;
    // Nothing played yet, or a negative count: the defaults are the start of the first cycle.
    if (ticks <= 0) return p;
    p.Cycle = ticks / CycleTicks();
    // The rest is smaller than one cycle, so it fits an int however long the run.
    const int within = static_cast<int>(ticks % CycleTicks());
    while (p.Step < kLastStep && Starts()[p.Step + 1] <= within) ++p.Step;
    // A step whose start equals the rest has already been entered by the loop, so the tick is 0
    // there and never negative.
    p.Tick = within - Starts()[p.Step];
    return p;
}

// Takes all three numbers counted from 0, as PositionAfter gives step and cycle, and adds 1 to
// each for display. A step outside the table leaves an empty caption between the dots but still
// prints its number.
std::string TransferCaption(int step, int slot, std::int64_t cycle) {
    return "Step " + std::to_string(step + 1) + "/" + std::to_string(kLastStep + 1) + " · " + StepCaption(step) +
           " · slot " + std::to_string(slot + 1) + "/" + std::to_string(kFoupSlotCount) + " · cycle " +
           std::to_string(cycle + 1);
}

}  // namespace motion
