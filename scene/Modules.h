// The modules of the tool, each drawn from the scene state in the frame's order:
// robots, load ports, transfer module, process modules, load lock, EFEM.
#pragma once

#include "scene/SceneState.h"

void DrawRobots(const SceneState& s);          // RBT1 "ATM" in the EFEM, RBT2 "VAC" in the transfer module
void DrawLoadPorts(const SceneState& s);       // both ports and the FOUPs they carry
void DrawTransferModule(const SceneState& s);  // gate valves, frame, chamber with lid and handles
void DrawProcessModules(const SceneState& s);  // PM1 and PM2
void DrawLoadLock(const SceneState& s);        // door valve, stage, wafer, chamber
void DrawEfem(const SceneState& s);            // the aligner, the enclosure and its panel picture
