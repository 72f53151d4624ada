// Robots, load ports, FOUPs, aligner and enclosure as they reach OpenGL.
#include <gtest/gtest.h>

#include "scene/Layout.h"
#include "tests/scene/SceneFixture.h"

namespace {

using Scene = SceneFixture;

TEST_F(Scene, FoupSlotsSitAtTheirPitchAndFollowTheMask) {
    const TColor wafer = 0x123456;
    form->Shp_Color_Wafer->SetBrushColor(wafer);
    form->Chk_LP1_FOUP->SetChecked(true);
    struct Case {
        const char* name;
        int first, last;  // slots filled, inclusive
        float lowest, highest;
    };
    const Case cases[] = {{"full", 0, 24, 0.4101f, 0.5701f}, {"top only", 24, 24, 0.5701f, 0.5701f}};
    for (const Case& c : cases) {
        for (int slot = 0; slot < kFoupSlotCount; ++slot) form->FoupSlots[0][slot] = slot >= c.first && slot <= c.last;
        const auto prims = Capture([&] { form->DrawLoadPorts(); });
        const Extent e = ExtentOf(OfColour(prims, FbPrimitive::Polygon, wafer));
        ASSERT_FALSE(e.Empty()) << c.name;
        EXPECT_NEAR(e.minH, c.lowest, 1e-4) << c.name;                    // disc bottoms
        EXPECT_NEAR(e.maxH, c.highest + kWaferThickness, 1e-4) << c.name;  // disc tops
        EXPECT_NEAR((e.minX + e.maxX) / 2, 0.0f, 1e-3) << c.name;
    }
    form->SetFoupSlots(0, false);  // an empty FOUP still has its shell and grips
    const auto empty = Capture([&] { form->DrawLoadPorts(); });
    EXPECT_TRUE(OfColour(empty, FbPrimitive::Polygon, wafer).empty());
    EXPECT_FALSE(OfColour(empty, FbPrimitive::Polygon, 0x808080).empty());
}

TEST_F(Scene, DockingMovesTheFoupInAndOpensItsDoor) {
    const TColor shell = 0x00FF00;
    form->Shp_Color_FOUP->SetBrushColor(shell);
    struct Case {
        bool docked;
        float centreY, doorFaceY;
    };
    for (const Case& c : {Case{false, 0.305f, 0.22f}, Case{true, 0.285f, 0.2f}}) {
        form->Chk_LP1_Dock->SetChecked(c.docked);
        const Extent e = ExtentOf(OfColour(Capture([&] { form->DrawLoadPorts(); }), FbPrimitive::Polygon, shell));
        ASSERT_FALSE(e.Empty());
        EXPECT_NEAR(e.maxY, c.centreY + 0.085f, 1e-4) << c.docked;  // the back wall
        // The door wall closes the -y side only while undocked; docked, the side walls
        // still reach the door face but nothing spans it.
        EXPECT_NEAR(e.minY, c.doorFaceY, 1e-4) << c.docked;
    }
    // With the door: some shell vertex lies on the door's inner face; without: none.
    for (bool docked : {false, true}) {
        form->Chk_LP1_Dock->SetChecked(docked);
        const auto shellVs = OfColour(Capture([&] { form->DrawLoadPorts(); }), FbPrimitive::Polygon, shell);
        const float doorInner = (docked ? 0.2f : 0.22f) + 0.005f;
        bool spansDoor = false;
        for (const auto& v : shellVs)
            if (std::fabs(v.z - doorInner) < 1e-4f) spansDoor = true;  // only the door wall has a face there
        EXPECT_EQ(spansDoor, !docked);
    }
}

TEST_F(Scene, PortBodiesAndStagesKeepTheirGreyWhateverTheChamberColour) {
    form->Shp_Color_Chamber->SetBrushColor(0x0000FF);
    const auto prims = Capture([&] { form->DrawLoadPorts(); });
    const Extent grey = ExtentOf(OfColour(prims, FbPrimitive::Polygon, 0xC0C0C0));
    EXPECT_NEAR(grey.minX, -0.1f, 1e-4);
    EXPECT_NEAR(grey.maxX, 0.4f, 1e-4);
    EXPECT_NEAR(grey.maxH, 0.40f, 1e-4);  // stage tops
    EXPECT_TRUE(OfColour(prims, FbPrimitive::Polygon, 0x0000FF).empty());
}

TEST_F(Scene, AlignerChuckIsAnOctagonAtAnyResolution) {
    for (int resolution : {4, 30, 100}) {
        form->Tkb_Resolution->SetPosition(resolution);
        form->Chk_DrawEFEM->SetChecked(false);
        const auto prims = Capture([&] { form->DrawEfem(); });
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
    const auto with = Capture([&] { form->DrawEfem(); });
    const Extent e = ExtentOf(OfColour(with, FbPrimitive::Polygon, 0x808080));
    EXPECT_NEAR(e.minX, -0.25f, 1e-4);
    EXPECT_NEAR(e.maxX, 0.55f, 1e-4);
    EXPECT_NEAR(e.maxH, 1.0f, 1e-4);
    EXPECT_NEAR(e.minH, 0.0f, 1e-4);
    form->Chk_DrawEFEM->SetChecked(false);
    const auto without = Capture([&] { form->DrawEfem(); });
    EXPECT_TRUE(OfColour(without, FbPrimitive::Polygon, 0x808080).empty());
    EXPECT_FALSE(OfColour(without, FbPrimitive::Polygon, form->ChamberColor).empty());  // the aligner stays
}

TEST_F(Scene, RobotsStayOpaqueWhileModulesTakeTheViewAlpha) {
    form->Chk_Light1->SetChecked(true);  // transparency exists only while lit
    form->Tkb_Trans->SetPosition(3);
    ResetState();
    auto alphas = [&](void (TForm1::*draw)()) {
        std::vector<float> out;
        for (const auto& v : Vertices(Capture([&] { (form.get()->*draw)(); }), FbPrimitive::Polygon)) out.push_back(v.a);
        return out;
    };
    const auto robots = alphas(&TForm1::DrawRobots);
    ASSERT_FALSE(robots.empty());
    for (float a : robots) ASSERT_FLOAT_EQ(a, 1.0f);
    const auto ports = alphas(&TForm1::DrawLoadPorts);
    EXPECT_TRUE(std::count_if(ports.begin(), ports.end(), [](float a) { return std::fabs(a - 0.3f) < 1e-3f; }) > 0);
}

TEST_F(Scene, RobotWafersFollowTheirCheckBoxes) {
    const TColor wafer = 0x00FFFF;
    form->Shp_Color_Wafer->SetBrushColor(wafer);
    auto waferExtent = [&] { return ExtentOf(OfColour(Capture([&] { form->DrawRobots(); }), FbPrimitive::Polygon, wafer)); };
    EXPECT_TRUE(waferExtent().Empty());
    form->Chk_RBT2_R1_Wafer->SetChecked(true);
    const Extent e = waferExtent();
    ASSERT_FALSE(e.Empty());
    // On RBT2's hand: foot 0.05 higher, so the wafer lies at 0.05 + 1.3 x 0.3115.
    EXPECT_NEAR(e.minH, 0.05f + 1.3f * 0.3115f, 1e-4);
    EXPECT_NEAR((e.minX + e.maxX) / 2, 0.0f, 1e-3);
    EXPECT_NEAR(e.maxX - e.minX, 2 * 1.3f * 0.05f, 2e-3);
    form->Chk_RBT1_DualArm->SetEnabled(true);
    form->Chk_RBT1_DualArm->SetChecked(true);  // the scene never draws a second arm
    EXPECT_NEAR(waferExtent().minH, e.minH, 1e-6);
}

}  // namespace
