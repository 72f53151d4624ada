/*
 * Copies the tool's state, look, wafer ids and counters into one flat record that holds its own
 * values, reading through a const Tool.
 */
#include "app/Snapshot.h"

#include "app/Playback.h"

ToolSnapshot SnapshotOf(const Tool& tool) {
    const SceneState& s = tool.State();
    ToolSnapshot snap;
    for (int r = 0; r < 2; ++r) snap.Robots[r] = {s.RbtR1[r], s.RbtR2[r], s.RbtZ[r], s.RbtT[r], s.RbtX[r]};
    snap.AlgAngle = s.AlgAngle;
    snap.Look = tool.LookNow();
    const track::Tracker& wafers = tool.Tracking().Wafers();
    // WaferAt gives an index into Wafers(); a place where it is negative keeps its default empty
    // id.
    for (track::Place p = 0; p < track::kPlaces; ++p)
        if (const int w = wafers.WaferAt(p); w >= 0) snap.WaferIds[p] = wafers.Wafers()[w].Id;
    snap.Running = s.AnimRunning;
    snap.Paused = playback::Paused(tool);
    snap.RobotTest = s.RbtTestRunning;
    snap.Step = s.AnimStep;
    snap.Tick = s.AnimTick;
    snap.Slot = s.AnimSlot;
    snap.Ticks = tool.Tracking().Tick();
    snap.FramesDrawn = tool.FramesDrawn();
    snap.FramesPresented = tool.FramesPresented();
    return snap;
}
