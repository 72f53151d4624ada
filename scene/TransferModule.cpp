// The vacuum transfer module: its gate valves, the black frame it stands on and,
// when shown, the square chamber with its lid and two lid handles.
#include <iterator>

#include "gl/Curved.h"
#include "scene/Layout.h"
#include "scene/ModuleShape.h"
#include "scene/Modules.h"
#include "scene/Valve.h"

namespace {

// The gate valves round the chamber. There is no GV2: the -x side stays open.
struct GateValvePlace {
    LayoutPoint at;
    float rotZ;
    int stateIndex;  // into GateValve
};
constexpr GateValvePlace kGateValves[] = {
    {kGateValve1, 0.0f, 0},   // GV1, toward the load lock
    {kGateValve3, 0.0f, 2},   // GV3, toward PM1
    {kGateValve4, 90.0f, 3},  // GV4, toward PM2: turned to lie across the +x side
};

constexpr float kChamberSize = 0.5f;  // square footprint
constexpr float kChamberHeight = 0.15f;
constexpr float kChamberCentreZ = 0.475f;  // spans 0.4 to 0.55
constexpr float kChamberTop = kChamberCentreZ + kChamberHeight / 2;

constexpr float kPlateThickness = 0.005f;
constexpr float kPlateCentreZ = 0.02f + kPlateThickness / 2;  // spans 0.02 to 0.025

// The legs start at the plate's centre and stop just under the chamber's bottom.
constexpr float kLegSize = 0.05f;
constexpr float kLegHeight = 0.3774f;
constexpr float kLegCentreZ = kLegHeight / 2 + kPlateCentreZ;
constexpr float kLegOffset = kChamberSize / 2 - kLegSize / 2 - 0.01f;  // 0.01 in from each corner

// Leg centres relative to the chamber centre, in drawing order.
constexpr LayoutPoint kLegs[] = {
    {-kLegOffset, -kLegOffset},
    {kLegOffset, -kLegOffset},
    {-kLegOffset, kLegOffset},
    {kLegOffset, kLegOffset},
};

constexpr float kLidSize = 0.35f;
constexpr float kLidThickness = 0.0214286f;
constexpr float kLidTop = kChamberTop + kLidThickness;

// Each handle is an arch 0.06 wide along x and 0.02 high, standing on the lid.
constexpr float kHandleTube = 0.005f;
constexpr PipePoint kHandle[] = {
    {-0.03f, 0.0f, 0.0f},
    {-0.03f, 0.0f, 0.02f},
    {0.03f, 0.0f, 0.02f},
    {0.03f, 0.0f, 0.0f},
};
constexpr float kHandleOffsetsY[] = {-0.125f, 0.125f};  // from the chamber centre

}  // namespace

void DrawTransferModule(const SceneState& st) {
    ShapeParam s = ModuleShape(st);

    for (const GateValvePlace& g : kGateValves) DrawValve(ValveRecord(s, g.at, g.rotZ, st.GateValve[g.stateIndex]));

    s.FillColor = st.TmPlateColor;
    s.PosX = kTransferModule.x;
    s.PosY = kTransferModule.y;
    s.SizeX = s.SizeY = kChamberSize;
    s.SizeZ = kPlateThickness;
    s.PosZ = kPlateCentreZ;
    DrawBox(s);

    s.SizeX = s.SizeY = kLegSize;
    s.SizeZ = kLegHeight;
    s.PosZ = kLegCentreZ;
    for (const LayoutPoint& leg : kLegs) {
        s.PosX = kTransferModule.x + leg.x;
        s.PosY = kTransferModule.y + leg.y;
        DrawBox(s);
    }

    if (!st.TmChamber) return;
    s.FillColor = st.ChamberColor;
    s.PosX = kTransferModule.x;
    s.PosY = kTransferModule.y;
    s.SizeX = s.SizeY = kChamberSize;
    s.SizeZ = kChamberHeight;
    s.PosZ = kChamberCentreZ;
    DrawBox(s);

    s.SizeX = s.SizeY = kLidSize;
    s.SizeZ = kLidThickness;
    s.PosZ = kChamberTop + kLidThickness / 2;
    DrawBox(s);

    s.Radius = kHandleTube;
    s.PosZ = kLidTop;
    s.RotZ = s.RotX = 0;
    for (float dy : kHandleOffsetsY) {
        s.PosY = kTransferModule.y + dy;
        DrawPipe(kHandle, static_cast<int>(std::size(kHandle)), s);
    }
}
