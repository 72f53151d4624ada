// Round primitives: cylinders, spheres, pipes along a point list, discs.
// Rim sample i of a circle with D divisions lies at i * 360 / D degrees; angle 0 points
// along +x and angles grow toward +y. Divisions 0 draws nothing and pushes nothing.
#pragma once

#include <array>
#include <vector>

#include "gl/Shape.h"

struct PipePoint {  // scene (x, y, z) relative to the record's position
    float x, y, z;
};

void PolarToXY(float& x, float& y, float r, float a);  // (r cos a, r sin a), a in degrees
void NormalFromAngles(float ax, float ay, float az);   // normal (cos ax, cos ay, sin az), normalised; OpenGL axes
std::array<float, 3> AnglesNormal(float ax, float ay, float az);  // the normal NormalFromAngles sends, as OpenGL keeps it

struct RimTrig {  // cosine and sine of an angle, in extended precision
    long double c, s;
};

// A circle cut into D parts, and what the round primitives take from it: the same numbers
// PolarToXY and AnglesNormal give, computed once per division count (the scene draws
// thousands of rim points a frame, all at the angles of one Resolution).
struct CircleDivisions {
    int Divisions = 0;                     // D, at least 1
    std::vector<float> Angle;              // rim sample i at i * 360 / D degrees, i = 0..D+1
    std::vector<RimTrig> Rim;              // of each Angle
    std::vector<float> Latitude;           // sphere ring k at k * 180 / (D / 2) degrees from the top, k = 0..D/2; none for D = 1
    std::vector<RimTrig> Ring;             // of each Latitude
    std::vector<std::array<float, 3>> SphereNormal;  // [k * D + j]: AnglesNormal(Angle[j], Latitude[k], Angle[j]); none for D > 256
};
const CircleDivisions& DivideCircle(int d);  // d >= 1; valid until four other counts have been divided
void DrawCylinder(ShapeParam s);                        // upright; bottom face at PosZ, SizeZ high
void DrawSphere(ShapeParam s);                          // centred on (PosX, PosY, PosZ); Divisions / 2 bands
void DrawPipe(const PipePoint* points, int count, ShapeParam s);  // tube along the points, balls at turns
void DrawDisc(ShapeParam s);                            // wafer: a thin cylinder, or a textured flat disc
