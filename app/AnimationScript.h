// The transfer demonstration as data. Every step of the cycle is one row: a list of
// actions that AnimationStep (app/Animation.cpp) runs in order on each tick of the
// step. Nothing here knows how to act; the rows only say what to do and when.
#pragma once

#include <vector>

#include "app/Form1.h"

namespace script {

constexpr int kLastTick = 10;   // a step runs ticks 0..10 unless it cuts itself short
constexpr int kLastStep = 100;  // step 100 hands over to step 0 of the next slot

enum class Robot { Atm = 0, Vac = 1 };
enum class Axis { R1 = 0, T = 1, Z = 2, X = 3 };  // the order of a robot's StepMotion slots

// Rows of the teach table, by item of the robot's "Pos:" combo.
enum class AtmRow {
    Home,
    LP1_RetUp, LP1_RetDn, LP1_ExtUp, LP1_ExtDn,
    LP2_RetUp, LP2_RetDn, LP2_ExtUp, LP2_ExtDn,
    ALG_RetUp, ALG_RetDn, ALG_ExtUp, ALG_ExtDn,
    LL1_RetUp, LL1_RetDn, LL1_ExtUp, LL1_ExtDn,
};
enum class VacRow {
    Home,
    LL1_RetUp, LL1_RetDn, LL1_ExtUp, LL1_ExtDn,
    PM1_RetUp, PM1_RetDn, PM1_ExtUp, PM1_ExtDn,
    PM2_RetUp, PM2_RetDn, PM2_ExtUp, PM2_ExtDn,
};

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
    Item,         // a valve or pin combo item, then Cmb_EquipmentChange
    Select,       // a combo item from code, no event
    SelectSlot,   // the served slot chosen in the slot combo, no event
    ApplyPose,    // Cmb_RBT_PosChange with a "Pos:" combo
    Redraw,       // Cmb_EquipmentChange
    Box,          // a check box on or off
    FoupSlot,     // the served slot of a FOUP present or empty (no control, draws nothing)
    AlgSweep,     // the aligner turns once over the step
    EndStep,      // the step ends after this tick
};

struct Action {
    Op op = Op::Redraw;
    Ticks when{};
    Robot robot{};  // Move
    Axis axis{};
    Point from{}, to{};
    TComboBox* TForm1::*combo = nullptr;  // Item, Select, ApplyPose
    int item = 0;
    Ticks thenWhen{1, 0};  // Item: the second window (empty by default) and its item
    int thenItem = 0;
    TCheckBox* TForm1::*box = nullptr;  // Box
    bool on = false;                    // Box; FoupSlot: present
    int port = 0;                       // FoupSlot
};

struct Step {
    int number;
    std::vector<Action> actions;
};

// Row n is step n, 0 to kLastStep.
const std::vector<Step>& TransferScript();

}  // namespace script
