// The interlock overlay: red outlines around the valves and stations a broken rule
// names, drawn over a finished frame. It is not part of the frame itself: with no
// outline to draw, DrawOverlay makes no OpenGL call at all, so the picture stays the
// frame's own, byte for byte.
#pragma once

#include <vector>

#include "scene/SceneState.h"

// What an outline goes around: the valves an arm passes and the stations it reaches.
enum class Mark { DoorValve, GateValve1, GateValve3, GateValve4, LoadPort1, LoadPort2, Aligner, LoadLock,
                  ProcessModule1, ProcessModule2, Efem, TransferModule };

const char* MarkName(Mark m);  // "DV", "GV1", "GV3", "GV4", "LP1", "LP2", "ALG", "L/L1", "PM1", "PM2", "EFEM", "TM"

struct Overlay {
    std::vector<Mark> Outlines;  // drawn in red, in this order
};

// Into the current context, under the matrices the frame left (the finished view):
// each outline as the twelve edges of a box slightly larger than its part, in front of
// everything. Every OpenGL state it touches is put back.
void DrawOverlay(const SceneState& s, const Overlay& o);
