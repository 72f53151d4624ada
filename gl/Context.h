// The rendering context of the drawing library, on the view's surface: the one of the
// record in place (gl/State.h); a second surface's context has a record of its own.
// Until GLInit (and after GLRelease) every function here does nothing.
#pragma once

#include "gl/Color.h"
#include "gl/Surface.h"

void GLInit(Surface* surface, TColor background);  // creates the context, sets the fixed state, stays current
void GLSetBackColor(TColor background);             // clear colour (alpha 0); stays current
void GLResize(int width, int height, bool ortho);   // viewport and projection in device pixels; stays current
void GLRelease(Surface* surface);                   // no longer current; the context is destroyed

Surface* GLCurrentSurface();  // the surface GLInit was given, or null
bool GLIsCurrent();           // some context is current on this thread: OpenGL calls reach it

// What the context was last told outside the frames: its clear colour, viewport and
// projection. A frame drawn later than it was asked for is drawn under the setup of
// the moment it was asked for, and the present one is put back after it.
struct ContextSetup {
    TColor Background = 0;
    int Width = 0, Height = 0;  // device pixels
    bool Ortho = false;
    bool Sized = false;         // GLResize has run since GLInit
    friend bool operator==(const ContextSetup&, const ContextSetup&) = default;
};
const ContextSetup& GLSetup();
void GLRestoreSetup(const ContextSetup& s);  // GLSetBackColor and GLResize with s's values, each only if it differs
