// The two load ports in front of the EFEM and the FOUPs they carry.
#include "scene/Foup.h"
#include "scene/Layout.h"
#include "scene/ModuleShape.h"
#include "scene/Modules.h"

namespace {

constexpr TColor kPortColor = 0xC0C0C0;
constexpr TColor kGripColor = 0x808080;  // handles, block and flange
constexpr float kUndockedOffset = 0.02f;  // an undocked stage and FOUP stand this far out along +y

}  // namespace

void DrawLoadPorts(const SceneState& st) {
    ShapeParam s = ModuleShape(st);
    for (int i = 0; i < 2; ++i) {
        const float dock = st.LpDock[i] ? 0.0f : kUndockedOffset;
        s.FillColor = kPortColor;
        s.PosX = kLoadPort[i].x;
        s.PosY = kLoadPort[i].y;
        s.SizeX = 0.2f;
        s.SizeY = 0.1999f;
        s.SizeZ = 0.39f;
        s.PosZ = 0.1951f;  // the body spans 0.0001 to 0.3901
        DrawBox(s);
        s.PosY = kLoadPort[i].y + dock;  // the stage
        s.SizeX = s.SizeY = 0.1f;
        s.SizeZ = 0.01f;
        s.PosZ = 0.395f;
        DrawBox(s);
    }
    for (int i = 0; i < 2; ++i) {
        if (!st.LpFoup[i]) continue;
        const float dock = st.LpDock[i] ? 0.0f : kUndockedOffset;
        ShapeParam f = s;
        f.SizeX = 0.17f;
        f.SizeY = 0.17f;
        f.SizeZ = 0.18f;
        f.PosX = kLoadPort[i].x;
        f.PosY = 0.2f + f.SizeY / 2 + dock;
        f.PosZ = 0.4f + f.SizeZ / 2 + 0.0001f;
        f.FillColor = st.FoupColor;
        f.Colors[0] = kGripColor;
        f.Colors[1] = st.WaferColor;
        f.IntParam[0] = st.LpDock[i] ? 1 : 0;
        std::int32_t mask = 0;
        for (int slot = 0; slot < kFoupSlotCount; ++slot)
            if (st.FoupSlots[i][slot]) mask |= 1 << slot;
        f.IntParam[1] = mask;
        f.Alpha = st.Alpha;
        DrawFoup(f, st.Textures[kWaferTexture]);
    }
}
