// The EFEM: the aligner against its -x face and the enclosure around the "ATM" robot.
#include "gl/Texture.h"
#include "scene/Aligner.h"
#include "scene/Layout.h"
#include "scene/ModuleShape.h"
#include "scene/Modules.h"

namespace {

constexpr TColor kMetal = 0xC0C0C0;
constexpr TColor kEnclosureColor = 0x808080;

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

void DrawEfem(const SceneState& st) {
    ShapeParam s = ModuleShape(st);
    s.PosX = kAligner.x;
    s.PosY = kAligner.y;
    s.SizeX = 0.2f;
    s.SizeY = 0.2f;
    s.SizeZ = 0.1f;
    s.PosZ = 0.4f + s.SizeZ / 2;
    s.RotZ = st.AlgAngle;
    s.FillColor = st.ChamberColor;
    s.Colors[1] = st.WaferColor;
    s.IntParam[0] = st.AlgWafer ? 1 : 0;
    DrawAligner(s, st.Textures[kWaferTexture]);
    if (!st.DrawEFEM) return;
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
    DrawTexturedRect(st.Textures[kPanelTexture], s);
}
