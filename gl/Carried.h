// What one frame leaves in the context for the next: the current normal, plain colour,
// diffuse material and line width. The next frame reads some of them before it sets
// them (text drawn before the floor takes the normal the last frame ended with), so a
// frame that is asked for but never drawn must still leave them behind.
//
// Every setter of the drawing library notes here the value it sends. A frame walked with
// no context current (its OpenGL calls go nowhere) therefore still notes what it would
// have left, and SendCarried puts the notes into the context before the next frame that
// is drawn.
#pragma once

#include <array>

struct CarriedState {
    std::array<float, 3> Normal{0, 0, 1};            // OpenGL axes, as sent
    std::array<float, 4> Color{1, 1, 1, 1};          // plain colour
    std::array<float, 4> Diffuse{0.8f, 0.8f, 0.8f, 1};  // front and back material
    float LineWidth = 1;                             // pixels
    friend bool operator==(const CarriedState&, const CarriedState&) = default;
};

// The notes are the Carried field of the record in place (gl/State.h).
void ResetCarried();   // a new context: OpenGL's initial values
void SendCarried();    // the noted values into the current context
void SetLineWidth(float width);  // glLineWidth, noted; a width of 0 or less changes nothing, as in OpenGL
