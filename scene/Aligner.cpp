// The aligner: a spindle and an octagonal chuck that turn with the record's RotZ, an
// optional wafer on the chuck, and the body box around them.
#include "scene/Aligner.h"

#include <GL/gl.h>

#include "gl/Curved.h"
#include "gl/Emit.h"
#include "scene/Layout.h"

namespace {

constexpr TColor kMetal = 0xC0C0C0;
constexpr int kChuckDivisions = 8;  // the chuck is an octagon at any resolution

}  // namespace

void DrawAligner(ShapeParam s, const TextureImage& waferTexture) {
    const ShapeParam body = s;
    const float base = s.PosZ - s.SizeZ / 3;  // the spindle's foot inside the body
    glPushMatrix();
        SceneTranslate(s.PosX, s.PosY, 0);
        TurnZ(s);
        s.PosX = s.PosY = 0;
        s.RotZ = 0;
        s.FillColor = kMetal;
        s.PosZ = base;
        s.SizeZ = 0.02f;
        s.Radius = 0.01f;
        DrawCylinder(s);  // spindle
        s.PosZ = base + 0.02f;
        s.SizeZ = 0.01f;
        s.Radius = 0.03f;
        s.Divisions = kChuckDivisions;
        DrawCylinder(s);  // chuck
        s.Divisions = body.Divisions;
        if (body.IntParam[0] == 1) {
            s.PosZ = base + 0.02f + 0.01f + 0.0001f;
            s.Radius = kWaferRadius;
            s.SizeZ = kWaferThickness;
            s.FillColor = body.Colors[1];
            s.Texture = &waferTexture;
            DrawDisc(s);
        }
    glPopMatrix();
    // The body does not turn; drawn last, it is see-through while the view is.
    ShapeParam b = body;
    b.RotZ = 0;
    DrawBox(b);
}
