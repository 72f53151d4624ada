// Round primitives: cylinders, spheres, pipes along a point list, discs.
// Rim sample i of a circle with D divisions lies at i * 360 / D degrees; angle 0 points
// along +x and angles grow toward +y. Divisions 0 draws nothing and pushes nothing.
#pragma once

#include "gl/Shape.h"

struct PipePoint {  // scene (x, y, z) relative to the record's position
    float x, y, z;
};

void PolarToXY(float& x, float& y, float r, float a);  // (r cos a, r sin a), a in degrees
void NormalFromAngles(float ax, float ay, float az);   // normal (cos ax, cos ay, sin az), normalised; OpenGL axes
void DrawCylinder(ShapeParam s);                        // upright; bottom face at PosZ, SizeZ high
void DrawSphere(ShapeParam s);                          // centred on (PosX, PosY, PosZ); Divisions / 2 bands
void DrawPipe(const PipePoint* points, int count, ShapeParam s);  // tube along the points, balls at turns
void DrawDisc(ShapeParam s);                            // wafer: a thin cylinder, or a textured flat disc
