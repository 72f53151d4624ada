// Internal helpers of the drawing library: scene coordinates to OpenGL calls.
// A scene point (x, y, h) is sent as OpenGL (x, h, y); normals alike.
#pragma once

#include <GL/gl.h>

#include "gl/Shape.h"
#include "gl/State.h"

inline void SceneVertex(float x, float y, float h) { glVertex3f(x, h, y); }
inline void SceneNormal(float x, float y, float h) {
    GL().Carried.Normal = {x, h, y};
    glNormal3f(x, h, y);
}
inline void SceneTranslate(float x, float y, float h) { glTranslatef(x, h, y); }

// The three turns in their fixed order: about the vertical, then scene x, then scene y.
inline void TurnAll(const ShapeParam& s) {
    glRotated(s.RotZ, 0, 1, 0);
    glRotated(s.RotX, 1, 0, 0);
    glRotated(s.RotY, 0, 0, 1);
}

// Only the turn about the vertical.
inline void TurnZ(const ShapeParam& s) { glRotated(s.RotZ, 0, 1, 0); }
