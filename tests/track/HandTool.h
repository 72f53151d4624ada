// Hand-made tools for the tracker and interlock tests: a tool at rest (both FOUPs full and
// docked, valves shut, pins down, both robots home and empty), robots posed by their
// teach rows, and looks taken from it. The record names its fields as the window's scene
// state does, so a case reads as the panel would set it.
#pragma once

#include <array>

#include "motion/Equipment.h"
#include "motion/Teach.h"
#include "track/Look.h"

struct ToolRecord {
    TeachTableT TeachTable = motion::MakeTeachTable();
    std::array<float, 2> RbtR1{-0.2f, -0.2f}, RbtT{}, RbtX{};  // full extensions, degrees, scene units
    std::array<std::int32_t, 2> RbtSlot{};
    std::array<std::array<bool, 2>, 2> RbtWafer{};  // [robot][arm]
    std::array<bool, 2> LpFoup{true, true}, LpDock{true, true};
    FoupSlotsT FoupSlots = Full();
    bool AlgWafer = false;
    std::array<bool, 2> LlWafer{};
    std::int32_t LlDoorValve = kValveClose;
    std::array<std::int32_t, 4> GateValve{kValveClose, kValveClose, kValveClose, kValveClose};
    std::array<std::int32_t, 2> PmPin{kPinDown, kPinDown};
    std::array<bool, 2> PmWafer{};

    static FoupSlotsT Full() {
        FoupSlotsT f;
        for (auto& foup : f) foup.fill(true);
        return f;
    }
};

struct HandTool {
    ToolRecord s;
    std::array<bool, 2> plasma{};

    // The robot at a teach row, as picking it in its "Pos:" combo leaves the axes.
    HandTool& Pose(motion::Robot robot, int row) {
        const int r = static_cast<int>(robot);
        const TeachPos& p = s.TeachTable[r][row];
        s.RbtR1[r] = p.R1 * 0.01f;
        s.RbtT[r] = p.T * 0.1f;
        s.RbtX[r] = p.X * 0.001f;
        return *this;
    }
    HandTool& Atm(int row) { return Pose(motion::Robot::Atm, row); }
    HandTool& Vac(int row) { return Pose(motion::Robot::Vac, row); }

    track::Look Look() const { return track::LookOf(s, plasma); }
};
