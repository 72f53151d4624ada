#include "gl/Robot.h"

#include <GL/gl.h>

#include <algorithm>
#include <span>

#include "gl/Curved.h"
#include "gl/Emit.h"
#include "gl/LinkHand.h"

namespace {

//-----------------------------------------------------------------------------
// [SECTION] Base and column
//-----------------------------------------------------------------------------

enum class Style { Any, Atm, Vac };

// Upright cylinders on the robot axis, in FillColor. Bottom and height are
// (multiple of Z) + constant: the ATM sleeve rides up with the lift, the VAC flange stays
// put and a shaft of length Z carries the arms. Only the shaft turns with T.
struct ColumnRow {
    Style style;
    bool turnsWithT;
    float bottomZ, bottom;  // bottom face at bottomZ·Z + bottom
    float heightZ, height;  // height heightZ·Z + height
    float radius;
};

constexpr ColumnRow kColumn[] = {
    //            style       T?     bottom: Z, +    height: Z, +   radius
    /* base   */ {Style::Any, false, 0, 0,           0, 0.27f,      0.05f},
    /* sleeve */ {Style::Atm, false, 1, 0.12f,       0, 0.16f,      0.06f},
    /* flange */ {Style::Vac, false, 0, 0.27f,       0, 0.01f,      0.06f},
    /* shaft  */ {Style::Vac, true,  0, 0.28f,       1, 0,          0.02f},
};

//-----------------------------------------------------------------------------
// [SECTION] Arms
//-----------------------------------------------------------------------------

enum class Prim { Link, Box, Cylinder, Hand, Disc };
enum class Paint { Body, Hand, Wafer };  // FillColor, Colors[0], Colors[1]
enum class Arms { Any, Dual, Single };   // drawn with either arm count, or only with one

constexpr float kL = -1.0f;  // in the SizeX column: the link length L of the style

// One part of an arm, in the arm frame (after the turn by T). α is the arm's angle:
// a1 for the first arm, b for the second. Sizes a primitive does not read are 0.
struct PartRow {
    Prim prim;
    float xCos, xDx, x0;  // x = xCos·L·cos α + xDx·dx + x0
    float ySin, y0;       // y = ySin·L·sin α + y0
    float h;              // PosZ = Z + h: centre of links and boxes, bottom of the rest
    float sizeX, sizeY, sizeZ, radius;
    float rotK, rot0;     // RotZ = rotK·α + rot0
    Paint paint;
    Arms arms;
    bool wafer;           // only with a wafer on this arm's hand
};

// Heights stack the thicknesses from the column top 0.28 up, each part lifted a little
// more (0.0001 to 0.0008) than the one below so that touching faces do not fight.
constexpr PartRow kFirstArm[] = {
    //                x: Lcos, dx, +      y: Lsin, +    Z +       SizeX  SizeY  SizeZ   Radius  RotZ: α, +  colour        arms         wafer
    /* first link  */ {Prim::Link, 0.5f, 1, 0,     0.5f, 0,      0.2901f, kL,    0,     0.02f,  0.03f,  -1, 0, Paint::Body,  Arms::Any,    false},  // .28 + .02/2 + .0001
    /* second link */ {Prim::Link, 0.5f, 1, 0,     1.5f, 0,      0.3052f, kL,    0,     0.01f,  0.03f,  +1, 0, Paint::Body,  Arms::Any,    false},  // .28 + .02 + .01/2 + .0002
    /* wrist plate */ {Prim::Box,  0, 0, 0.01f,    2, 0,         0.3128f, 0.08f, 0.05f, 0.005f, 0,      0, 0,  Paint::Body,  Arms::Dual,   false},  // .28 + .02 + .01 + .005/2 + .0003
    /* hand        */ {Prim::Hand, 0, 0, 0,        2, 0,         0.3154f, 0.07f, 0.14f, 0.001f, 0.025f, 0, 0,  Paint::Hand,  Arms::Dual,   false},  // .28 + .02 + .01 + .005 + .0004
    /* hand        */ {Prim::Hand, 0, 0, 0,        2, 0,         0.3103f, 0.07f, 0.14f, 0.001f, 0.025f, 0, 0,  Paint::Hand,  Arms::Single, false},  // .28 + .02 + .01 + .0003
    /* wafer       */ {Prim::Disc, 0, 0, 0,        2, 0.09f,     0.3165f, 0,     0,     0.001f, 0.05f,  0, 0,  Paint::Wafer, Arms::Dual,   true},   // .28 + .02 + .01 + .005 + .001 + .0005
    /* wafer       */ {Prim::Disc, 0, 0, 0,        2, 0.09f,     0.3115f, 0,     0,     0.001f, 0.05f,  0, 0,  Paint::Wafer, Arms::Single, true},   // .28 + .02 + .01 + .001 + .0005
};

// The mirror arm, drawn only with dual arm. Written with b: a2 = 180 - b, so
// L/2·cos a2 = -L/2·cos b, sin a2 = sin b and the first link's RotZ -a2 = b - 180.
constexpr PartRow kSecondArm[] = {
    //                x: Lcos, dx, +      y: Lsin, +    Z +       SizeX  SizeY  SizeZ   Radius  RotZ: α, +   colour        arms       wafer
    /* first link  */ {Prim::Link,     -0.5f, 0, -0.03f,  0.5f, 0,   0.2851f, kL,    0,     0.01f,  0.03f,  +1, -180, Paint::Body,  Arms::Any, false},  // .28 + .01/2 + .0001
    /* second link */ {Prim::Link,     -0.5f, 0, -0.03f,  1.5f, 0,   0.2927f, kL,    0,     0.005f, 0.03f,  -1, 0,    Paint::Body,  Arms::Any, false},  // .28 + .01 + .005/2 + .0002
    /* wrist disc  */ {Prim::Cylinder, 0, 0, -0.03f,      2, 0,      0.2953f, 0,     0,     0.005f, 0.03f,  0, 0,     Paint::Body,  Arms::Any, false},  // .28 + .01 + .005 + .0003
    /* lower plate */ {Prim::Box,      0, 0, -0.035f,     2, 0,      0.3029f, 0.06f, 0.05f, 0.005f, 0,      0, 0,     Paint::Body,  Arms::Any, false},  // .28 + .01 + .005 + .005 + .005/2 + .0004
    /* riser       */ {Prim::Box,      0, 0, -0.06f,      2, 0,      0.3155f, 0.01f, 0.05f, 0.02f,  0,      0, 0,     Paint::Body,  Arms::Any, false},  // .28 + .01 + .005 + .005 + .005 + .02/2 + .0005
    /* upper plate */ {Prim::Box,      0, 0, -0.02f,      2, 0,      0.3281f, 0.09f, 0.05f, 0.005f, 0,      0, 0,     Paint::Body,  Arms::Any, false},  // .28 + .01 + .005 + .005 + .005 + .02 + .005/2 + .0006
    /* hand        */ {Prim::Hand,     0, 0, 0,           2, 0,      0.3307f, 0.07f, 0.14f, 0.001f, 0.025f, 0, 0,     Paint::Hand,  Arms::Any, false},  // .28 + .01 + .005 + .005 + .005 + .02 + .005 + .0007
    /* wafer       */ {Prim::Disc,     0, 0, 0,           2, 0.09f,  0.3318f, 0,     0,     0.001f, 0.05f,  0, 0,     Paint::Wafer, Arms::Any, true},   // .28 + .01 + .005 + .005 + .005 + .02 + .005 + .001 + .0008
};

struct Robot {
    float z;     // lift Z, model units
    float l;     // link length L
    float dx;    // first arm's side offset
    bool dual, vac;
    TColor body, hand, wafer;

    bool Wanted(Style st) const { return st == Style::Any || (st == Style::Vac) == vac; }

    void Column(ShapeParam& s, bool turned) const {
        for (const ColumnRow& c : kColumn) {
            if (c.turnsWithT != turned || !Wanted(c.style)) continue;
            s.PosX = s.PosY = 0;
            s.PosZ = c.bottomZ * z + c.bottom;
            s.SizeZ = c.heightZ * z + c.height;
            s.Radius = c.radius;
            s.RotZ = 0;
            s.FillColor = body;
            DrawCylinder(s);
        }
    }

    void Arm(ShapeParam& s, std::span<const PartRow> rows, float alpha, bool withWafer) const {
        float cosA = 0, sinA = 0;
        RotateXY(cosA, sinA, alpha, 1, 0);
        for (const PartRow& p : rows) {
            if ((p.arms == Arms::Dual && !dual) || (p.arms == Arms::Single && dual)) continue;
            if (p.wafer && !withWafer) continue;
            s.PosX = p.xCos * l * cosA + p.xDx * dx + p.x0;
            s.PosY = p.ySin * l * sinA + p.y0;
            s.PosZ = z + p.h;
            s.SizeX = p.sizeX == kL ? l : p.sizeX;
            s.SizeY = p.sizeY;
            s.SizeZ = p.sizeZ;
            s.Radius = p.radius;
            s.RotZ = p.rotK * alpha + p.rot0;
            s.FillColor = p.paint == Paint::Body ? body : p.paint == Paint::Hand ? hand : wafer;
            switch (p.prim) {
                case Prim::Link: DrawLink(s); break;
                case Prim::Box: DrawBox(s); break;
                case Prim::Cylinder: DrawCylinder(s); break;
                case Prim::Hand: DrawHand(s); break;
                case Prim::Disc: DrawDisc(s); break;
            }
        }
    }
};

// Arm angle in degrees for an extension: 0 folded, 1 straight, never below -0.2.
float ArmAngle(float r) { return 90.0f * std::max(r, -0.2f); }

}  // namespace

void DrawRobot(ShapeParam s) {
    const bool dual = s.IntParam[2] == 1;
    const bool vac = s.IntParam[3] == 1;
    const Robot robot{s.FloatParam[2], vac ? 0.13f : 0.12f, dual ? 0.03f : 0.0f, dual, vac,
                      s.FillColor, s.Colors[0], s.Colors[1]};
    const float a1 = ArmAngle(s.FloatParam[0]);
    const float b = ArmAngle(s.FloatParam[1]);
    const float t = s.FloatParam[3], scale = s.FloatParam[9];

    glPushMatrix();
        // Travel is added before the turn and the scale, so it stays in scene units along x.
        SceneTranslate(s.PosX + s.FloatParam[4], s.PosY, s.PosZ);
        TurnZ(s);
        glScalef(scale, scale, scale);
        robot.Column(s, false);
        glRotated(t, 0, 1, 0);  // T, about the vertical like every RotZ
        robot.Column(s, true);
        robot.Arm(s, kFirstArm, a1, s.IntParam[0] == 1);
        if (dual) robot.Arm(s, kSecondArm, b, s.IntParam[1] == 1);
    glPopMatrix();
}
