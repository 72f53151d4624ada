// The aligner and the EFEM enclosure around the "ATM" robot.
#include "app/Form1.h"
#include "gl/Curved.h"
#include "gl/Emit.h"
#include "gl/Texture.h"
#include "scene/Layout.h"

namespace {

constexpr TColor kMetal = 0xC0C0C0;
constexpr TColor kEnclosureColor = 0x808080;
constexpr int kChuckDivisions = 8;  // the chuck is an octagon at any resolution

// The five faces of the enclosure; it has no floor and no openings.
struct Face {
    int direction;
    float x, y, z;
};

constexpr Face kEnclosure[5] = {
    {0, 0.15f, 0.0f, 1.0f},    // roof
    {2, 0.15f, 0.2f, 0.5f},    // +y, toward the load ports
    {3, 0.15f, -0.2f, 0.5f},   // -y, toward the load lock
    {4, -0.25f, 0.0f, 0.5f},   // -x, toward the aligner
    {5, 0.55f, 0.0f, 0.5f},    // +x
};

}  // namespace

void TForm1::DrawAligner(ShapeParam s) {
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
            s.Texture = &Textures[kWaferTexture];
            DrawDisc(s);
        }
    glPopMatrix();
    // The body does not turn; drawn last, it is see-through while the view is.
    ShapeParam b = body;
    b.RotZ = 0;
    DrawBox(b);
}

void TForm1::DrawEfem() {
    ShapeParam s{};
    InitModuleShape(s);
    s.PosX = kAligner.x;
    s.PosY = kAligner.y;
    s.SizeX = 0.2f;
    s.SizeY = 0.2f;
    s.SizeZ = 0.1f;
    s.PosZ = 0.4f + s.SizeZ / 2;
    s.RotZ = AlgAngle;
    s.FillColor = ChamberColor;
    s.Colors[1] = WaferColor;
    s.IntParam[0] = AlgWafer ? 1 : 0;
    DrawAligner(s);
    if (!DrawEFEM) return;
    s.SizeX = 0.8f;
    s.SizeY = 0.4f;
    s.SizeZ = 1.0f;
    s.RotZ = 0;
    s.FillColor = kEnclosureColor;
    for (const Face& f : kEnclosure) {
        s.Direction = f.direction;
        s.PosX = f.x;
        s.PosY = f.y;
        s.PosZ = f.z;
        DrawPlane(s);
    }
    // The panel picture above LP2, 0.001 in front of the +y face.
    s.SizeX = 0.1f;
    s.SizeZ = 0.1f;
    s.SizeY = 0;
    s.PosX = 0.3f;
    s.PosY = 0.201f;
    s.PosZ = 1.0f - s.SizeZ;
    s.FillColor = kMetal;
    DrawTexturedRect(Textures[kPanelTexture], s);
}
