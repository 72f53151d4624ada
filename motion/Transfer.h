// The transfer demonstration: a table of 101 steps (motion/StepTable.cpp) and the small
// engine that plays it one tick at a time (motion/Transfer.cpp). Every step is one row,
// a list of actions run in order on each tick of the step; the rows only say what to do
// and when, and the engine does it through the panel's controls (motion/Actuators.h).
#pragma once

#include <array>
#include <vector>

#include <cstdint>

#include "motion/Actuators.h"
#include "motion/Equipment.h"
#include "motion/Teach.h"

namespace motion {

constexpr int kLastTick = 10;   // a step runs ticks 0..10 unless it cuts itself short
constexpr int kLastStep = 100;  // step 100 hands over to step 0 of the next slot

// One end of a motion: a teach row of the moving robot, or the ATM hand level at the
// FOUP slot chosen in the slot combo (SlotHeight).
struct Point {
    int row = 0;
    bool slot = false;
    int port = 0;  // 0 LP1, 1 LP2
    bool ext = false, up = false;
};

struct Ticks {  // the ticks an action runs on, both ends included
    int first = 0, last = kLastTick;
    constexpr bool Has(int t) const { return first <= t && t <= last; }
};

enum class Op {
    MuteOn,       // "[": SuppressEvents set
    MuteOff,      // "]": SuppressEvents cleared; the write after it draws the muted ones
    Move,         // an axis from one point to the other over the step
    Item,         // a valve or pin combo item, then the equipment handler
    Select,       // a combo item from code, no event
    SelectSlot,   // the served slot chosen in the slot combo, no event
    ApplyPose,    // the pose handler with a "Pos:" combo
    Redraw,       // the equipment handler
    Box,          // a check box on or off
    FoupSlot,     // the served slot of a FOUP present or empty (no control, draws nothing)
    AlgSweep,     // the aligner turns once over the step
    EndStep,      // the step ends after this tick
};

struct Action {
    Op op = Op::Redraw;
    Ticks when{};
    Robot robot{};  // Move, ApplyPose
    Axis axis{};
    Point from{}, to{};
    Combo combo{};  // Item, Select
    int item = 0;
    Ticks thenWhen{1, 0};  // Item: the second window (empty by default) and its item
    int thenItem = 0;
    motion::Box box{};  // Box
    bool on = false;    // Box; FoupSlot: present
    int port = 0;       // FoupSlot
};

struct Step {
    int number;
    std::vector<Action> actions;
};

// Row n is step n, 0 to kLastStep.
const std::vector<Step>& TransferSteps();

// The fields of the tool's state a tick of the engine reads and writes, lent to it by
// the one who holds them (the window's scene state: AnimStep, AnimTick, AnimSlot,
// SuppressEvents, FoupSlots, TeachTable).
struct TransferRun {
    std::int32_t& Step;        // the table's row playing, 0..kLastStep
    std::int32_t& Tick;        // its tick, 0..kLastTick
    std::int32_t& Slot;        // the FOUP slot served, 0..24
    bool& Muted;               // the equipment and axis handlers are muted
    FoupSlotsT& Foups;         // wafers in the FOUP slots
    const TeachTableT& Teach;  // the taught rows the moves run between
};

// The engine. It keeps one memory of its own: each animated axis's motion over the
// current step, taken on the step's first tick in track-bar units, so a slot picked in
// mid-step does not bend a motion already under way. Everything else it reads and
// writes is the run's.
class TransferEngine {
public:
    // The actions of the run's step for its tick, then on to the next tick, step and,
    // after step 100, the next slot (chosen in the slot combo).
    void Tick(const TransferRun& s, Actuators& act);

private:
    struct AxisMotion {
        float Start = 0, End = 0, Delta = 0;
    };
    std::array<std::array<AxisMotion, 4>, 2> motion_{};  // [ATM, VAC][R1, T, Z, X]
};

}  // namespace motion
