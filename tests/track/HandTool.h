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

    track::Look Look() const {
        using namespace track;
        track::Look l;
        for (int port = 0; port < 2; ++port)
            for (int slot = 0; slot < kFoupSlotCount; ++slot) l.wafer[SlotPlace(port, slot)] = s.FoupSlots[port][slot];
        l.wafer[kAtmHand] = s.RbtWafer[0][0];
        l.wafer[kAtmHand2] = s.RbtWafer[0][1];
        l.wafer[kVacHand] = s.RbtWafer[1][0];
        l.wafer[kVacHand2] = s.RbtWafer[1][1];
        l.wafer[kAligner] = s.AlgWafer;
        l.wafer[kLoadLock] = s.LlWafer[0];
        l.wafer[kLoadLock2] = s.LlWafer[1];
        l.wafer[kPm1] = s.PmWafer[0];
        l.wafer[kPm2] = s.PmWafer[1];
        l.foup = s.LpFoup;
        l.dock = s.LpDock;
        l.valve = {s.LlDoorValve, s.GateValve[0], s.GateValve[1], s.GateValve[2], s.GateValve[3]};
        l.pins = s.PmPin;
        l.plasma = plasma;
        for (int robot = 0; robot < 2; ++robot)
            l.reach[robot] = ReachOf(s.TeachTable, robot, s.RbtR1[robot], s.RbtT[robot], s.RbtX[robot]);
        l.atmSlot = s.RbtSlot[0];
        return l;
    }
};
