// The interlock overlay: red outlines around the valves and stations a broken rule
// names, drawn over a finished frame, and the dimming a stale link asks for. It is not
// part of the frame itself: with no outline to draw and no dimming, DrawOverlay makes no
// OpenGL call at all, so the picture stays the frame's own, byte for byte.
#pragma once

#include <vector>

#include "scene/SceneState.h"
#include "track/Mark.h"

struct Overlay {
    std::vector<Mark> Outlines;  // drawn in red, in this order
    float Dim = 0;               // the whole view darkened by this much (0 to 1), after the outlines; 0: not at all
};

// Into the current context, under the matrices the frame left (the finished view):
// each outline as the twelve edges of a box slightly larger than its part, in front of
// everything; then the dimming, a black veil over the whole view (a live link shows so
// that the view no longer holds a live pose). Every OpenGL state it touches is put back.
void DrawOverlay(const SceneState& s, const Overlay& o);
