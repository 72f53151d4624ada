// The two process modules beyond GV3 and GV4, PM2 turned to face the transfer module.
#include "scene/Layout.h"
#include "scene/ModuleShape.h"
#include "scene/Modules.h"
#include "scene/ProcessModule.h"

namespace {

constexpr float kChamberSize = 0.3f;  // square footprint
constexpr float kChamberHeight = 0.2f;

constexpr TColor kTopColour = 0xC0C0C0;
constexpr TColor kPedestalColour = 0xFF0000;  // blue
constexpr TColor kStageColour = 0xC0C0C0;     // stage and lifter plate
constexpr TColor kPinColour = 0xFFFFFF;

}  // namespace

void DrawProcessModules(const SceneState& st) {
    ShapeParam s = ModuleShape(st);
    s.Colors[0] = kTopColour;
    s.Colors[1] = kPedestalColour;
    s.Colors[2] = kStageColour;
    s.Colors[3] = kPinColour;
    s.Colors[4] = st.WaferColor;
    s.PosZ = kProcessModuleCentreZ;
    s.SizeX = s.SizeY = kChamberSize;
    s.SizeZ = kChamberHeight;
    for (int pm = 0; pm < 2; ++pm) {
        s.PosX = kProcessModule[pm].x;
        s.PosY = kProcessModule[pm].y;
        s.RotZ = kProcessModuleTurn[pm];
        s.IntParam[0] = st.PmWafer[pm] ? 1 : 0;
        s.IntParam[1] = st.PmPin[pm];
        s.IntParam[2] = st.PmDraw[pm] ? 1 : 0;
        DrawProcessModule(s, st.Textures[kWaferTexture]);
    }
}
