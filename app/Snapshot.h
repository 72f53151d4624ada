// The other hook of a remote client: the tool read as one consistent record.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/Tool.h"
#include "track/Look.h"

// The tool as one consistent record, for a reader outside the process (a link's
// publisher): the robots' axes in scene units, the look (wafers, FOUPs, valves, pins,
// plasma, where each arm reaches), the wafer in each place, and where the run stands.
struct ToolSnapshot {
    struct Robot {
        float R1 = 0, R2 = 0, Z = 0, T = 0, X = 0;  // full extensions, model units, degrees, scene units
    };
    std::array<Robot, 2> Robots{};  // ATM, VAC
    float AlgAngle = 0;             // the aligner's turn, degrees
    track::Look Look{};
    std::array<std::string, track::kPlaces> WaferIds{};  // "" where no wafer lies
    bool Running = false, Paused = false, RobotTest = false;
    std::int32_t Step = 0, Tick = 0, Slot = 0;  // the transfer's table row, its tick, the FOUP slot served
    std::int64_t Ticks = 0;                     // animation ticks the monitor has seen
    int FramesDrawn = 0, FramesPresented = 0;
};

ToolSnapshot SnapshotOf(const Tool& tool);
