// The arm link (a stadium-shaped slab) and the fork-shaped hand of the robot model.
#pragma once

#include "gl/Shape.h"

void DrawLink(ShapeParam s);  // stadium slab: SizeX between end centres, Radius half width, SizeZ thick
void DrawHand(ShapeParam s);  // fork plate: wrist at (PosX, PosY), SizeX wide, SizeY long along +y, bottom at PosZ
void EmitVerticalEdge(float x, float y, float base, float second, float first);  // vertex at base+first, then base+second
void RotateXY(float& xOut, float& yOut, float a, float x, float y);               // plain rotation by a degrees
