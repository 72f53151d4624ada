// The one rendering context of the drawing library, on the view's surface.
// Until GLInit (and after GLRelease) every function here does nothing.
#pragma once

#include "gl/Color.h"
#include "gl/Surface.h"

void GLInit(Surface* surface, TColor background);  // creates the context, sets the fixed state, stays current
void GLSetBackColor(TColor background);             // clear colour (alpha 0); stays current
void GLResize(int width, int height, bool ortho);   // viewport and projection in device pixels; stays current
void GLRelease(Surface* surface);                   // no longer current; the context is destroyed

Surface* GLCurrentSurface();  // the surface GLInit was given, or null
