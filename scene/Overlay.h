// The interlock overlay: red outlines around the valves and stations a broken rule
// names, drawn over a finished frame. It is not part of the frame itself: with no
// outline to draw, DrawOverlay makes no OpenGL call at all, so the picture stays the
// frame's own, byte for byte.
#pragma once

#include <vector>

#include "scene/SceneState.h"
#include "track/Mark.h"

struct Overlay {
    std::vector<Mark> Outlines;  // drawn in red, in this order
};

// Into the current context, under the matrices the frame left (the finished view):
// each outline as the twelve edges of a box slightly larger than its part, in front of
// everything. Every OpenGL state it touches is put back.
void DrawOverlay(const SceneState& s, const Overlay& o);
