// One process module, drawn in its own frame with its +y side toward the transfer module:
// a stage with three lift pins and their lifter plate, an optional wafer, and, when
// shown, the walls, a pedestal and a round top. The plasma glow is a light, not geometry.
#include "scene/ProcessModule.h"

#include <GL/gl.h>

#include <iterator>

#include "gl/Curved.h"
#include "gl/Emit.h"
#include "scene/Layout.h"

namespace {

// How far the pins, their lifter plate and a wafer on them stand above "Down".
constexpr float kPinLift[] = {
    0.05f,   // 0 "Up"
    0.025f,  // 1 "Mid"
    0.0f,    // 2 "Down"
};

// Any value outside the combo's items draws like "Down".
float PinLift(int pin) {
    if (pin < 0 || pin >= static_cast<int>(std::size(kPinLift))) return 0.0f;
    return kPinLift[pin];
}

enum class Primitive { Cylinder, Box, Disc, Plane };

enum class Shown {
    Always,
    Pin,      // always; outlined only in frame-only mode, where nothing else would show it
    Wafer,    // with a wafer in the module
    Chamber,  // with the module's "Draw" box checked
};

}  // namespace

void DrawProcessModule(ShapeParam s, const TextureImage& waferTexture) {
    const float b = s.PosZ - 0.4f * s.SizeZ;               // stage bottom
    const float l = PinLift(s.IntParam[1]);
    const float h = s.PosZ - s.SizeZ / 2 - 0.0002f;        // pedestal height, floor to chamber bottom
    const float topBottom = kProcessModuleCentreZ + s.SizeZ / 2 + 0.0001f;  // the tool's chamber height, not the record's

    struct Part {
        Primitive primitive;
        int direction;
        float x, y, posZ, sizeX, sizeY, sizeZ, radius;
        TColor colour;
        Shown shown;
    };
    // Local x and y; PosZ is the bottom of a cylinder or disc, the centre of a box, the
    // height of a horizontal plane and the centre of an upright one.
    // clang-format off
    const Part parts[] = {
        // primitive          dir  x             y             PosZ                     SizeX     SizeY            SizeZ     Radius  colour        shown
        {Primitive::Cylinder, 0,   0.0f,         -0.05f,       b - 0.05f + l,           0,        0,               0.1f,     0.002f, s.Colors[3],  Shown::Pin},      // pin 1
        {Primitive::Cylinder, 0,   -0.055f,      0.02f,        b - 0.05f + l,           0,        0,               0.1f,     0.002f, s.Colors[3],  Shown::Pin},      // pin 2
        {Primitive::Cylinder, 0,   0.055f,       0.02f,        b - 0.05f + l,           0,        0,               0.1f,     0.002f, s.Colors[3],  Shown::Pin},      // pin 3
        {Primitive::Box,      0,   0.0f,         0.0f,         b - 0.06f + l,           0.15f,    0.2f,            0.02f,    0,      s.Colors[2],  Shown::Always},   // lifter plate
        {Primitive::Cylinder, 0,   0.0f,         0.0f,         b,                       0,        0,               0.05f,    0.1f,   s.Colors[2],  Shown::Always},   // stage
        {Primitive::Disc,     0,   0.0f,         0.0f,         b + 0.05f + l + 0.0001f, 0,        0,               kWaferThickness, kWaferRadius, s.Colors[4], Shown::Wafer},  // wafer
        {Primitive::Plane,    0,   0.0f,         0.0f,         s.PosZ + s.SizeZ / 2,    s.SizeX,  s.SizeY,         0,        0,      s.FillColor,  Shown::Chamber},  // top face
        {Primitive::Plane,    2,   0.0f,         s.SizeY / 2,  s.PosZ,                  s.SizeX,  0,               s.SizeZ,  0,      s.FillColor,  Shown::Chamber},  // +y wall
        {Primitive::Plane,    3,   0.0f,         -s.SizeY / 2, s.PosZ,                  s.SizeX,  0,               s.SizeZ,  0,      s.FillColor,  Shown::Chamber},  // -y wall
        {Primitive::Plane,    4,   -s.SizeX / 2, 0.0f,         s.PosZ,                  0,        s.SizeY,         s.SizeZ,  0,      s.FillColor,  Shown::Chamber},  // -x wall
        {Primitive::Plane,    5,   s.SizeX / 2,  0.0f,         s.PosZ,                  0,        s.SizeY,         s.SizeZ,  0,      s.FillColor,  Shown::Chamber},  // +x wall
        {Primitive::Box,      0,   0.0f,         -0.025f,      h / 2 + 0.0001f,         s.SizeX,  s.SizeY + 0.05f, h,        0,      s.Colors[1],  Shown::Chamber},  // pedestal
        {Primitive::Cylinder, 0,   0.0f,         0.0f,         topBottom,               0,        0,               0.1f,     0.1f,   s.Colors[0],  Shown::Chamber},  // top
    };
    // clang-format on
    const bool wafer = s.IntParam[0] == 1;
    const bool chamber = s.IntParam[2] == 1;

    glPushMatrix();
    SceneTranslate(s.PosX, s.PosY, 0);
    TurnZ(s);
    for (const Part& part : parts) {
        if ((part.shown == Shown::Wafer && !wafer) || (part.shown == Shown::Chamber && !chamber)) continue;
        ShapeParam p = s;
        p.RotZ = 0;
        p.Direction = part.direction;
        p.PosX = part.x;
        p.PosY = part.y;
        p.PosZ = part.posZ;
        p.SizeX = part.sizeX;
        p.SizeY = part.sizeY;
        p.SizeZ = part.sizeZ;
        p.Radius = part.radius;
        p.FillColor = part.colour;
        if (part.shown == Shown::Pin) p.Frame = s.Frame && !s.Fill;
        switch (part.primitive) {
            case Primitive::Cylinder: DrawCylinder(p); break;
            case Primitive::Box: DrawBox(p); break;
            case Primitive::Plane: DrawPlane(p); break;
            case Primitive::Disc:
                p.Texture = &waferTexture;
                DrawDisc(p);
                break;
        }
    }
    glPopMatrix();
}
