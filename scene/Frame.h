// A frame: the whole tool drawn from the scene state, and nothing else. The window reads
// its controls into the state once, then asks for the frame; tests and the benchmark
// draw from a state record of their own.
#pragma once

#include "gl/Surface.h"
#include "scene/Overlay.h"
#include "scene/SceneState.h"

void DrawFrame(const SceneState& s);          // clear, camera, view, lights, floor, text, the modules; into the current context
// Makes the view current, draws the frame and the overlay over it (if any), flushes,
// presents and releases it. False, drawing nothing, when there is no view or it has no context.
bool RenderFrame(const SceneState& s, Surface* view, const Overlay* overlay = nullptr);
// What DrawFrame leaves in the current context apart from pixels and the carried values
// (gl/Carried.h): the model-view of the finished view and the light table sent under it.
void SetFrameView(const SceneState& s);
