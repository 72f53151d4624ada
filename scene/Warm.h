// The renderer warmed before the first tick needs it. Mesa compiles a shader for each
// new combination of state a frame meets (lights and spots on or off, textures, blending),
// and the first frame that meets one waits for it: a tick of the transfer that switches a
// plasma on would take far longer than its 25 ms. WarmFrames draws, once, the frames of
// the combinations the transfer meets (the plasma glows), into the view's back buffer,
// never presenting them, and leaves the context and the drawing library's record as it
// found them: the next frame clears the buffer and draws as it would have anyway.
#pragma once

#include "gl/Surface.h"
#include "scene/SceneState.h"

// Into `view` (made current and released again), from variants of `s`. Nothing when the
// view cannot be made current.
void WarmFrames(const SceneState& s, Surface* view);
