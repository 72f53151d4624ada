// The shape record every primitive takes, and the flat primitives.
//
// Conventions of the whole drawing library, stated once:
// - The scene is Z-up: x and y span the floor, z is height, lengths in scene units,
//   angles in degrees, colours 0x00BBGGRR (TColor).
// - A scene point (x, y, z) goes to OpenGL as (x, z, y): OpenGL's y is the scene height.
//   Normals follow the same exchange (OpenGL (0, 1, 0) points up in the scene).
// - A primitive that turns its shape applies, after its translation and in this order,
//   glRotated(RotZ, 0, 1, 0), glRotated(RotX, 1, 0, 0), glRotated(RotY, 0, 0, 1).
//   A turn by a about the vertical takes a local (x, y) to (x cos a + y sin a, -x sin a + y cos a).
// - Records are passed by value: a primitive may change its copy, never the caller's.
// - Fill draws the faces, Frame the outline; each picks its colour through SetShapeColor.
//   Outlines that would lie on a face are moved 0.001 outward.
// - Every primitive leaves the model-view matrix stack as it found it.
#pragma once

#include <array>
#include <cstdint>

#include "gl/Color.h"

struct TextureImage;

struct ShapeParam {
    bool Reserved0;                    // cleared by InitShapes; read by nothing
    std::int32_t Reserved1;            // cleared by InitShapes; read by nothing
    std::int32_t Divisions;            // segments of a full circle for round shapes; 0 draws nothing
    std::int32_t Direction;            // orientation selector 0..5, meaning set by each primitive
    float PosX, PosY, PosZ;            // scene position; PosZ is a height
    float SizeX, SizeY, SizeZ;         // extents along x, y and height
    float Radius;                      // round shapes (stroke width for text)
    float RotZ;                        // turn about the vertical, degrees
    float RotX;                        // turn about scene x, degrees
    float RotY;                        // turn about scene y, degrees
    std::array<std::int32_t, 10> IntParam;  // composite drawers' flags and states
    std::array<float, 10> FloatParam;       // composite drawers' axis values and scale
    bool Fill;                         // draw the faces
    TColor FillColor;                  // colour of the faces
    std::array<TColor, 10> Colors;     // composite drawers' part colours
    bool Frame;                        // draw the outline
    TColor FrameColor;                 // colour of the outline
    float Alpha;                       // opacity of the faces while lighting is on, 0..1
    const TextureImage* Texture;       // read only by DrawDisc; null: none
};

void InitShapes(ShapeParam* first, int count);  // defaults: zero place and size, white fill, black outline, Alpha 1
void DrawPlane(ShapeParam s);                   // one rectangle; Direction 0..5 picks plane and facing
void DrawBox(ShapeParam s);                     // a block centred on (PosX, PosY, PosZ)

// The current projection times the current model-view, to tell whether a shape can show
// at all. With no context current it is unknown, and nothing is outside.
struct ClipMatrix {
    std::array<double, 16> m;  // column by column
    bool known;
};
ClipMatrix CurrentClipMatrix();
// True when the rectangle DrawPlane(s) draws lies wholly beyond one side of the view
// volume of c, with a margin far above rounding: OpenGL would clip all of it away.
bool PlaneOutside(const ClipMatrix& c, const ShapeParam& s);
void SkipPlane(const ShapeParam& s);  // what DrawPlane(s) leaves in the context but pixels: its colour and normal
