// Robots, load ports, FOUPs, aligner and enclosure as they reach OpenGL.
#include <gtest/gtest.h>

#include "scene/Layout.h"
#include "tests/scene/SceneFixture.h"

namespace {

using Scene = SceneFixture;

TEST_F(Scene, FoupSlotsSitAtTheirPitchAndFollowTheMask) {
    const TColor wafer = 0x123456;
    state.WaferColor = wafer;
    state.LpFoup[0] = true;
    struct Case {
        const char* name;
        int first, last;  // slots filled, inclusive
        float lowest, highest;
    };
    const Case cases[] = {{"full", 0, 24, 0.4101f, 0.5701f}, {"top only", 24, 24, 0.5701f, 0.5701f}};
    for (const Case& c : cases) {
        for (int slot = 0; slot < kFoupSlotCount; ++slot) state.FoupSlots[0][slot] = slot >= c.first && slot <= c.last;
        const auto prims = Capture([&] { DrawLoadPorts(state); });
        const Extent e = ExtentOf(OfColour(prims, FbPrimitive::Polygon, wafer));
        ASSERT_FALSE(e.Empty()) << c.name;
        EXPECT_NEAR(e.minH, c.lowest, 1e-4) << c.name;                    // disc bottoms
        EXPECT_NEAR(e.maxH, c.highest + kWaferThickness, 1e-4) << c.name;  // disc tops
        EXPECT_NEAR((e.minX + e.maxX) / 2, 0.0f, 1e-3) << c.name;
    }
    state.FoupSlots[0].fill(false);  // an empty FOUP still has its shell and grips
    const auto empty = Capture([&] { DrawLoadPorts(state); });
    EXPECT_TRUE(OfColour(empty, FbPrimitive::Polygon, wafer).empty());
    EXPECT_FALSE(OfColour(empty, FbPrimitive::Polygon, 0x808080).empty());
}

TEST_F(Scene, DockingMovesTheFoupInAndOpensItsDoor) {
    const TColor shell = 0x00FF00;
    state.FoupColor = shell;
    struct Case {
        bool docked;
        float centreY, doorFaceY;
    };
    for (const Case& c : {Case{false, 0.305f, 0.22f}, Case{true, 0.285f, 0.2f}}) {
        state.LpDock[0] = c.docked;
        const Extent e = ExtentOf(OfColour(Capture([&] { DrawLoadPorts(state); }), FbPrimitive::Polygon, shell));
        ASSERT_FALSE(e.Empty());
        EXPECT_NEAR(e.maxY, c.centreY + 0.085f, 1e-4) << c.docked;  // the back wall
        // The door wall closes the -y side only while undocked; docked, the side walls
        // still reach the door face but nothing spans it.
        EXPECT_NEAR(e.minY, c.doorFaceY, 1e-4) << c.docked;
    }
    // With the door: some shell vertex lies on the door's inner face; without: none.
    for (bool docked : {false, true}) {
        state.LpDock[0] = docked;
        const auto shellVs = OfColour(Capture([&] { DrawLoadPorts(state); }), FbPrimitive::Polygon, shell);
        const float doorInner = (docked ? 0.2f : 0.22f) + 0.005f;
        bool spansDoor = false;
        for (const auto& v : shellVs)
            if (std::fabs(v.z - doorInner) < 1e-4f) spansDoor = true;  // only the door wall has a face there
        EXPECT_EQ(spansDoor, !docked);
    }
}

TEST_F(Scene, PortBodiesAndStagesKeepTheirGreyWhateverTheChamberColour) {
    state.ChamberColor = 0x0000FF;
    const auto prims = Capture([&] { DrawLoadPorts(state); });
    const Extent grey = ExtentOf(OfColour(prims, FbPrimitive::Polygon, 0xC0C0C0));
    EXPECT_NEAR(grey.minX, -0.1f, 1e-4);
    EXPECT_NEAR(grey.maxX, 0.4f, 1e-4);
    EXPECT_NEAR(grey.maxH, 0.40f, 1e-4);  // stage tops
    EXPECT_TRUE(OfColour(prims, FbPrimitive::Polygon, 0x0000FF).empty());
}

TEST_F(Scene, AlignerChuckIsAnOctagonAtAnyResolution) {
    for (int resolution : {4, 30, 100}) {
        state.Resolution = resolution;
        state.DrawEFEM = false;
        const auto prims = Capture([&] { DrawEfem(state); });
        // The chuck's top cap lies at 0.44667; its rim points are 0.03 from the axis.
        std::vector<float> angles;
        for (const auto& v : Vertices(prims, FbPrimitive::Polygon)) {
            const float dx = v.x - kAligner.x, dy = v.z - kAligner.y;
            if (std::fabs(v.y - 0.446667f) < 1e-4f && std::fabs(std::hypot(dx, dy) - 0.03f) < 1e-4f)
                angles.push_back(std::round(std::atan2(dy, dx) * 180.0f / float(M_PI)));
        }
        for (float& a : angles)
            if (a == -180) a = 180;
        std::sort(angles.begin(), angles.end());
        angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
        EXPECT_EQ(angles.size(), 8u) << resolution;
    }
}

TEST_F(Scene, EnclosureFacesGoWithTheEfemBox) {
    const auto with = Capture([&] { DrawEfem(state); });
    const Extent e = ExtentOf(OfColour(with, FbPrimitive::Polygon, 0x808080));
    EXPECT_NEAR(e.minX, -0.25f, 1e-4);
    EXPECT_NEAR(e.maxX, 0.55f, 1e-4);
    EXPECT_NEAR(e.maxH, 1.0f, 1e-4);
    EXPECT_NEAR(e.minH, 0.0f, 1e-4);
    state.DrawEFEM = false;
    const auto without = Capture([&] { DrawEfem(state); });
    EXPECT_TRUE(OfColour(without, FbPrimitive::Polygon, 0x808080).empty());
    EXPECT_FALSE(OfColour(without, FbPrimitive::Polygon, state.ChamberColor).empty());  // the aligner stays
}

TEST_F(Scene, RobotsStayOpaqueWhileModulesTakeTheViewAlpha) {
    LightTable[0].Enabled = true;  // transparency exists only while lit: the material's alpha is the colour's
    ApplyLights();
    state.Alpha = 0.3f;
    auto alphas = [&](void (*draw)(const SceneState&)) {
        std::vector<float> out;
        for (const auto& v : Vertices(Capture([&] { draw(state); }), FbPrimitive::Polygon)) out.push_back(v.a);
        return out;
    };
    const auto robots = alphas(&DrawRobots);
    ASSERT_FALSE(robots.empty());
    for (float a : robots) ASSERT_FLOAT_EQ(a, 1.0f);
    const auto ports = alphas(&DrawLoadPorts);
    EXPECT_TRUE(std::count_if(ports.begin(), ports.end(), [](float a) { return std::fabs(a - 0.3f) < 1e-3f; }) > 0);
}

TEST_F(Scene, RobotWafersFollowTheirCheckBoxes) {
    const TColor wafer = 0x00FFFF;
    state.WaferColor = wafer;
    auto waferExtent = [&] { return ExtentOf(OfColour(Capture([&] { DrawRobots(state); }), FbPrimitive::Polygon, wafer)); };
    EXPECT_TRUE(waferExtent().Empty());
    state.RbtWafer[1][0] = true;
    const Extent e = waferExtent();
    ASSERT_FALSE(e.Empty());
    // On RBT2's hand: foot 0.05 higher, so the wafer lies at 0.05 + 1.3 x 0.3115.
    EXPECT_NEAR(e.minH, 0.05f + 1.3f * 0.3115f, 1e-4);
    EXPECT_NEAR((e.minX + e.maxX) / 2, 0.0f, 1e-3);
    EXPECT_NEAR(e.maxX - e.minX, 2 * 1.3f * 0.05f, 2e-3);
    state.RbtDualArm[1] = true;  // the scene never draws a second arm
    EXPECT_NEAR(waferExtent().minH, e.minH, 1e-6);
}

}  // namespace
