// Hand-made tools for the tracker and interlock tests: a scene-state record at rest
// (both FOUPs full and docked, valves shut, pins down, both robots home and empty),
// robots posed by their teach rows, and looks taken from it.
#pragma once

#include <array>

#include "motion/Teach.h"
#include "scene/SceneState.h"
#include "track/Look.h"

struct Tool {
    SceneState s;
    std::array<bool, 2> plasma{};

    Tool() {
        s.TeachTable = motion::MakeTeachTable();
        s.RbtR1 = {-0.2f, -0.2f};
        s.LpFoup = {true, true};
        s.LpDock = {true, true};
        for (auto& foup : s.FoupSlots) foup.fill(true);
        s.LlDoorValve = kValveClose;
        s.GateValve = {kValveClose, kValveClose, kValveClose, kValveClose};
        s.PmPin = {kPinDown, kPinDown};
    }
    // The robot at a teach row, as picking it in its "Pos:" combo leaves the axes.
    Tool& Pose(motion::Robot robot, int row) {
        const int r = static_cast<int>(robot);
        const TeachPos& p = s.TeachTable[r][row];
        s.RbtR1[r] = p.R1 * 0.01f;
        s.RbtT[r] = p.T * 0.1f;
        s.RbtZ[r] = p.Z * 0.0001f;
        s.RbtX[r] = p.X * 0.001f;
        return *this;
    }
    Tool& Atm(int row) { return Pose(motion::Robot::Atm, row); }
    Tool& Vac(int row) { return Pose(motion::Robot::Vac, row); }
    track::Look Look() const { return track::LookAt(s, plasma); }
};
