// The load lock between the EFEM and the transfer module, behind its door valve.
#include "gl/Curved.h"
#include "scene/Layout.h"
#include "scene/ModuleShape.h"
#include "scene/Modules.h"
#include "scene/Valve.h"

namespace {

// The load lock: centre height, box size, and the small stage its wafer lies on.
constexpr float kLlCentreZ = 0.475f;
constexpr float kLlWidth = 0.2f, kLlDepth = 0.2f, kLlHeight = 0.1f;
constexpr float kLlStageHeight = 0.03f, kLlStageRadius = 0.03f;
constexpr float kLlStageBottom = kLlCentreZ - kLlStageHeight + 0.004f;  // top at 0.479
constexpr float kLlWaferZ = 0.4801f;                                    // just clear of the stage top

}  // namespace

void DrawLoadLock(const SceneState& st) {
    ShapeParam s = ModuleShape(st);

    DrawValve(ValveRecord(s, kDoorValve, 0, st.LlDoorValve));

    s.PosX = kLoadLock.x;
    s.PosY = kLoadLock.y;
    s.FillColor = st.ChamberColor;
    s.PosZ = kLlStageBottom;
    s.SizeZ = kLlStageHeight;
    s.Radius = kLlStageRadius;
    DrawCylinder(s);

    if (st.LlWafer[0]) {  // the second wafer box is hidden and never drawn
        s.PosZ = kLlWaferZ;
        s.Radius = kWaferRadius;
        s.SizeZ = kWaferThickness;
        s.FillColor = st.WaferColor;
        s.Texture = &st.Textures[kWaferTexture];
        DrawDisc(s);
    }

    if (st.LlChamber) {
        s.PosZ = kLlCentreZ;
        s.SizeX = kLlWidth;
        s.SizeY = kLlDepth;
        s.SizeZ = kLlHeight;
        s.FillColor = st.ChamberColor;
        DrawBox(s);
    }
}
