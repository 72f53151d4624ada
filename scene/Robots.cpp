// The two robots of the tool: RBT1 "ATM" in the EFEM, RBT2 "VAC" in the transfer module.
#include "gl/Robot.h"
#include "scene/Layout.h"
#include "scene/ModuleShape.h"
#include "scene/Modules.h"

namespace {

// What differs between the two robots' records.
struct RobotPlace {
    LayoutPoint foot;
    float footZ;
    int style;  // 0 "ATM", 1 "VAC"
};

constexpr RobotPlace kRobots[2] = {
    {kRbt1Foot, kRbt1FootZ, 0},
    {kRbt2Foot, kRbt2FootZ, 1},
};

}  // namespace

void DrawRobots(const SceneState& st) {
    ShapeParam s = ModuleShape(st);
    s.Alpha = 1.0f;  // robots stay opaque however see-through the modules are
    for (int i = 0; i < 2; ++i) {
        const RobotPlace& p = kRobots[i];
        s.PosX = p.foot.x;
        s.PosY = p.foot.y;
        s.PosZ = p.footZ;
        s.FillColor = st.RbtBodyColor[i];
        s.Colors[0] = st.RbtHandColor[i];
        s.Colors[1] = st.WaferColor;
        s.IntParam[0] = st.RbtWafer[i][0] ? 1 : 0;
        s.IntParam[1] = st.RbtWafer[i][1] ? 1 : 0;
        s.IntParam[2] = 0;  // the scene never shows a second arm
        s.IntParam[3] = p.style;
        s.FloatParam[0] = st.RbtR1[i];
        s.FloatParam[1] = st.RbtR2[i];
        s.FloatParam[2] = st.RbtZ[i];
        s.FloatParam[3] = st.RbtT[i];
        s.FloatParam[4] = st.RbtX[i];
        s.FloatParam[9] = kRobotScale;
        s.Texture = &st.Textures[kWaferTexture];
        DrawRobot(s);
    }
}
