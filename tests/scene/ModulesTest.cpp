// Load lock, transfer module and process modules as they reach OpenGL.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/Layout.h"
#include "scene/ProcessModule.h"
#include "tests/scene/SceneFixture.h"

namespace {

// The tests tell parts apart by colour alone, so the chamber and wafer colours must match no other
// part. TColor keeps red in its low byte: 0xFF0000 below is blue, and 0x123456 is red 0x56, green
// 0x34, blue 0x12.
constexpr TColor kChamber = 0x00FF00;  // apart from every fixed part colour
constexpr TColor kWafer = 0x123456;
constexpr TColor kBlack = 0x000000;    // valve frames, transfer-module plate and legs
constexpr TColor kSilver = 0xC0C0C0;   // valve plates, process-module stages and tops
constexpr TColor kWhite = 0xFFFFFF;    // lift pins
constexpr TColor kBlue = 0xFF0000;     // process-module pedestals

// The colours go in after the base SetUp so that nothing it does can replace them. Tests change
// state further and capture again, and each capture shows the state at that moment.
struct Modules : SceneFixture {
    void SetUp() override {
        SceneFixture::SetUp();
        state.ChamberColor = kChamber;
        state.WaferColor = kWafer;
    }
};

// The vertices whose scene x and y lie in the given box.
std::vector<FbVertex> Within(const std::vector<FbVertex>& vs, float x0, float x1, float y0, float y1) {
    std::vector<FbVertex> out;
    // Captured vertices use OpenGL's axes: v.z holds the scene y and v.y the height. The box
    // therefore leaves the height unbounded, and points on its edges count as inside.
    for (const auto& v : vs)
        if (v.x >= x0 && v.x <= x1 && v.z >= y0 && v.z <= y1) out.push_back(v);
    return out;
}

// The tolerance of 1e-3 absorbs float rounding yet stays below one 8-bit colour step (1/255, about
// 0.0039), so neighbouring colour values are still told apart.
bool IsColour(const FbVertex& v, TColor c) {
    const Vec3f want = ColorToVec3(c);
    return std::fabs(v.r - want.r) < 1e-3f && std::fabs(v.g - want.g) < 1e-3f && std::fabs(v.b - want.b) < 1e-3f;
}

//-----------------------------------------------------------------------------
// Load lock
//-----------------------------------------------------------------------------

TEST_F(Modules, LoadLockWaferLiesJustOverItsStage) {
    state.LlChamber = false;  // leaves the stage the only part in the chamber colour
    state.LlWafer[0] = true;
    const auto prims = Capture([&] { DrawLoadLock(state); });
    const Extent stage = ExtentOf(OfColour(prims, FbPrimitive::Polygon, kChamber));
    EXPECT_NEAR(stage.minH, 0.449f, 1e-5);
    EXPECT_NEAR(stage.maxH, 0.479f, 1e-5);
    EXPECT_NEAR(stage.maxX, 0.03f, 1e-5);
    const Extent wafer = ExtentOf(OfColour(prims, FbPrimitive::Polygon, kWafer));
    ASSERT_FALSE(wafer.Empty());
    // The stage top is at 0.479, so the wafer's underside clears it by 0.0011, and the two
    // surfaces never share a plane.
    EXPECT_NEAR(wafer.minH, 0.4801f, 1e-5);
    EXPECT_NEAR(wafer.maxX, kWaferRadius, 1e-5);
    EXPECT_NEAR((wafer.minY + wafer.maxY) / 2, -0.34f, 1e-5);

    // The second, hidden wafer box draws nothing.
    state.LlWafer[0] = false;
    state.LlWafer[1] = true;
    // With box 0 cleared above, a polygon in the wafer colour could come only from box 1.
    EXPECT_TRUE(OfColour(Capture([&] { DrawLoadLock(state); }), FbPrimitive::Polygon, kWafer).empty());
}

TEST_F(Modules, DoorValveFollowsItsBox) {
    struct Case {
        int state;
        float plateTop;
    };
    // Opening the valve lowers the plate by 0.0266667, from 0.4883333 to 0.4616667, and must not
    // shift it sideways: its middle stays on kDoorValve.y in both states.
    for (const Case& c : {Case{kValveClose, 0.4883333f}, Case{kValveOpen, 0.4616667f}}) {
        state.LlDoorValve = c.state;
        const Extent plate = ExtentOf(OfColour(Capture([&] { DrawLoadLock(state); }), FbPrimitive::Polygon, kSilver));
        EXPECT_NEAR(plate.maxH, c.plateTop, 1e-5) << c.state;
        EXPECT_NEAR((plate.minY + plate.maxY) / 2, kDoorValve.y, 1e-5) << c.state;
    }
}

TEST_F(Modules, UncheckingLoadLockRemovesOnlyTheChamberBox) {
    state.LlWafer[0] = true;
    const auto on = Capture([&] { DrawLoadLock(state); });
    state.LlChamber = false;
    const auto off = Capture([&] { DrawLoadLock(state); });

    // Without the faces of the box, the rest is drawn as before.
    auto onBox = [](const FbPrimitive& p) {
        // A polygon belongs to the box only if every vertex is in the chamber colour and on one of
        // the six face planes. Colour alone would also take the stage, which shares it but lies
        // inside, at heights 0.449 to 0.479 and x up to 0.03.
        for (const auto& v : p.v) {
            const bool onFace = std::fabs(std::fabs(v.x) - 0.1f) < 1e-5f || std::fabs(v.z + 0.44f) < 1e-5f ||
                                std::fabs(v.z + 0.24f) < 1e-5f || std::fabs(v.y - 0.425f) < 1e-5f ||
                                std::fabs(v.y - 0.525f) < 1e-5f;
            if (!onFace || !IsColour(v, kChamber)) return false;
        }
        return true;
    };
    int rest = 0;
    for (const auto& p : on) rest += p.kind == FbPrimitive::Polygon && !onBox(p);
    EXPECT_EQ(rest, Count(off, FbPrimitive::Polygon));
    // The stage is in this extent too, but it lies wholly inside the box, so the limits are those
    // of the box.
    const Extent box = ExtentOf(OfColour(on, FbPrimitive::Polygon, kChamber));
    EXPECT_NEAR(box.minX, -0.1f, 1e-5);
    EXPECT_NEAR(box.maxX, 0.1f, 1e-5);
    EXPECT_NEAR(box.minY, -0.44f, 1e-5);
    EXPECT_NEAR(box.maxY, -0.24f, 1e-5);
    EXPECT_NEAR(box.minH, 0.425f, 1e-5);
    EXPECT_NEAR(box.maxH, 0.525f, 1e-5);
    EXPECT_NEAR(ExtentOf(OfColour(off, FbPrimitive::Polygon, kChamber)).maxH, 0.479f, 1e-5);  // the stage stays
    // Equal polygon totals could hide one part lost and another gained, so the vertices of each
    // remaining colour are compared as well.
    for (TColor c : {kWafer, kSilver, kBlack})
        EXPECT_EQ(OfColour(on, FbPrimitive::Polygon, c).size(), OfColour(off, FbPrimitive::Polygon, c).size()) << c;
}

//-----------------------------------------------------------------------------
// Transfer module
//-----------------------------------------------------------------------------

TEST_F(Modules, TransferModuleStandsOnAPlateAndFourLegsWithOrWithoutChamber) {
    constexpr float kLegHalf = 0.025f;
    // Each leg stands 0.035 in from the edges of the base plate, which spans x -0.25 to 0.25 and y
    // -0.98 to -0.48: 0.25 - 0.035 = 0.215 and -0.98 + 0.035 = -0.945.
    const LayoutPoint legs[] = {{-0.215f, -0.945f}, {0.215f, -0.945f}, {-0.215f, -0.515f}, {0.215f, -0.515f}};
    for (bool chamber : {true, false}) {
        state.TmChamber = chamber;
        const auto black = OfColour(Capture([&] { DrawTransferModule(state); }), FbPrimitive::Polygon, kBlack);
        for (const LayoutPoint& leg : legs) {
            // The 1e-4 margin keeps vertices on the leg's own sides from being lost to rounding.
            // The plate's corners, 0.01 further out, stay outside, so the lowest point found is
            // the leg's foot.
            const Extent e = ExtentOf(Within(black, leg.x - kLegHalf - 1e-4f, leg.x + kLegHalf + 1e-4f,
                                             leg.y - kLegHalf - 1e-4f, leg.y + kLegHalf + 1e-4f));
            ASSERT_FALSE(e.Empty()) << chamber << " " << leg.x << " " << leg.y;
            EXPECT_NEAR(e.minX, leg.x - kLegHalf, 1e-5) << chamber;
            EXPECT_NEAR(e.maxY, leg.y + kLegHalf, 1e-5) << chamber;
            // The foot is sunk halfway into the plate (0.02 to 0.025), and the top stops 0.0001
            // short of the chamber's bottom at 0.4.
            EXPECT_NEAR(e.minH, 0.0225f, 1e-5) << chamber;
            EXPECT_NEAR(e.maxH, 0.3999f, 1e-5) << chamber;
        }
        EXPECT_TRUE(HasScenePoint(black, -0.25f, -0.98f, 0.02f)) << chamber;  // base plate corners
        EXPECT_TRUE(HasScenePoint(black, 0.25f, -0.48f, 0.025f)) << chamber;
        // Between the plate and the valve housings only the legs are black.
        for (const auto& v : black) {
            // Skips the plate, which ends at 0.025, and the valve housings higher up.
            if (v.y < 0.03f || v.y > 0.3f) continue;
            bool onLeg = false;
            for (const LayoutPoint& leg : legs)
                onLeg |= std::fabs(v.x - leg.x) <= kLegHalf + 1e-4f && std::fabs(v.z - leg.y) <= kLegHalf + 1e-4f;
            EXPECT_TRUE(onLeg) << v.x << " " << v.z << " " << v.y;
        }
        // The three valves' plates, whatever the chamber box says.
        EXPECT_FALSE(Within(OfColour(Capture([&] { DrawTransferModule(state); }), FbPrimitive::Polygon, kSilver),
                            0.24f, 0.3f, -0.9f, -0.5f).empty());
    }
}

TEST_F(Modules, TransferChamberLidAndHandlesComeWithTheChamberBox) {
    const auto chamber = OfColour(Capture([&] { DrawTransferModule(state); }), FbPrimitive::Polygon, kChamber);
    const Extent e = ExtentOf(chamber);
    EXPECT_NEAR(e.minX, -0.25f, 1e-5);
    EXPECT_NEAR(e.maxY, -0.48f, 1e-5);
    EXPECT_NEAR(e.minH, 0.4f, 1e-5);
    EXPECT_TRUE(HasScenePoint(chamber, 0.25f, -0.98f, 0.55f));         // chamber top corner
    EXPECT_TRUE(HasScenePoint(chamber, 0.175f, -0.555f, 0.5714286f));  // lid top corner

    // Above the lid only the two handles: arches 0.06 wide and 0.02 high of a 0.005 tube.
    std::vector<FbVertex> handles;
    // Lid, chamber and handles share one colour, so height separates them: whatever is above the
    // lid top, plus a margin for rounding, is a handle.
    for (const auto& v : chamber)
        if (v.y > 0.5714286f + 1e-4f) handles.push_back(v);
    const Extent h = ExtentOf(handles);
    // Half the arch width plus the tube radius: 0.03 + 0.005 = 0.035. The height adds up the same
    // way, 0.02 + 0.005 = 0.025 over the lid.
    EXPECT_NEAR(h.minX, -0.035f, 1e-4);
    EXPECT_NEAR(h.maxX, 0.035f, 1e-4);
    EXPECT_NEAR(h.maxH, 0.5714286f + 0.025f, 1e-4);
    for (float y : {-0.855f, -0.605f}) EXPECT_FALSE(Within(handles, -1, 1, y - 0.0051f, y + 0.0051f).empty()) << y;
    // The handles' tubes end at -0.850 and -0.610, so this strip lies just inside the gap and
    // shows that they are two separate arches.
    EXPECT_EQ(Within(handles, -1, 1, -0.849f, -0.611f).size(), 0u);

    state.TmChamber = false;
    EXPECT_TRUE(OfColour(Capture([&] { DrawTransferModule(state); }), FbPrimitive::Polygon, kChamber).empty());
}

TEST_F(Modules, GateValvesFollowTheirOwnBoxesAndGv2DrawsNothing) {
    struct Region {
        const char* name;
        float x0, x1, y0, y1;
    };
    const Region regions[] = {
        {"GV1", -0.11f, 0.11f, -0.5f, -0.42f},
        {"GV3", -0.11f, 0.11f, -1.04f, -0.96f},
        {"GV4", 0.24f, 0.3f, -0.85f, -0.61f},
    };
    // The first three entries follow the order of regions, so region r should be open exactly when
    // r == open. At open = 3 no region matches, and all three plates must be at the closed height.
    const int valves[] = {0, 2, 3, 1};  // GV1, GV3, GV4, and the hidden GV2 last
    for (int open = 0; open < 4; ++open) {
        // Closes the valve that the previous round opened, since state lasts through the loop.
        state.GateValve.fill(kValveClose);
        state.GateValve[valves[open]] = kValveOpen;
        const auto silver = OfColour(Capture([&] { DrawTransferModule(state); }), FbPrimitive::Polygon, kSilver);
        size_t inRegions = 0;
        for (int r = 0; r < 3; ++r) {
            const auto plate = Within(silver, regions[r].x0, regions[r].x1, regions[r].y0, regions[r].y1);
            inRegions += plate.size();
            EXPECT_NEAR(ExtentOf(plate).maxH, r == open ? 0.4616667f : 0.4883333f, 1e-5)
                << regions[r].name << " with box " << open << " open";
        }
        // The regions do not overlap, so no vertex is counted twice and the sum matches the total
        // only if every silver vertex is in one of them. A plate drawn for GV2 would break the
        // equality.
        EXPECT_EQ(inRegions, silver.size()) << "a plate outside the three valves";
    }
}

TEST_F(Modules, Gv4IsTurnedAcrossThePlusXSide) {
    const auto prims = Capture([&] { DrawTransferModule(state); });
    std::vector<FbVertex> frame;  // bars and the housing's top, clear of the legs
    // The legs end at 0.3999, so the height limit below drops them and leaves the upper frame.
    for (const auto& v : Within(OfColour(prims, FbPrimitive::Polygon, kBlack), 0.245f, 0.3f, -0.9f, -0.56f))
        if (v.y > 0.445f - 1e-4f) frame.push_back(v);
    const Extent e = ExtentOf(frame);
    // The 0.2 length runs along y, centred on -0.73, and the 0.0399 thickness along x, centred on
    // 0.27. An unturned valve would have the two swapped.
    EXPECT_NEAR(e.minY, -0.83f, 1e-5);
    EXPECT_NEAR(e.maxY, -0.63f, 1e-5);
    EXPECT_NEAR(e.minX, 0.27f - 0.0399f / 2, 1e-5);
    EXPECT_NEAR(e.maxX, 0.27f + 0.0399f / 2, 1e-5);
    const Extent plate = ExtentOf(Within(OfColour(prims, FbPrimitive::Polygon, kSilver), 0.24f, 0.3f, -0.9f, -0.56f));
    EXPECT_NEAR(plate.maxY - plate.minY, 0.1666667f, 1e-5);
    EXPECT_NEAR(plate.maxX - plate.minX, 0.2f * 0.0399f, 1e-5);
}

//-----------------------------------------------------------------------------
// Process modules
//-----------------------------------------------------------------------------

std::vector<FbVertex> Pm1(const std::vector<FbVertex>& vs) { return Within(vs, -0.2f, 0.2f, -1.4f, -0.95f); }
// One capture holds both process modules, so position tells them apart. The two boxes are disjoint
// in x: PM1's ends at 0.2 and PM2's starts at 0.25.
std::vector<FbVertex> Pm2(const std::vector<FbVertex>& vs) { return Within(vs, 0.25f, 0.7f, -0.95f, -0.5f); }

TEST_F(Modules, PinsLifterPlateAndWaferRiseTogether) {
    state.PmWafer[0] = true;
    struct Case {
        const char* name;
        int pin;
        float lift;
    };
    // An index of -1, no item selected, must give the same heights as Down.
    const Case cases[] = {{"Up", kPinUp, 0.05f}, {"Mid", kPinMid, 0.025f}, {"Down", kPinDown, 0}, {"none", -1, 0}};
    for (const Case& c : cases) {
        state.PmPin[0] = c.pin;
        const auto prims = Capture([&] { DrawProcessModules(state); });
        const Extent pins = ExtentOf(Pm1(OfColour(prims, FbPrimitive::Polygon, kWhite)));
        // The parts keep their spacing at every lift. At Up the plate spans 0.375 to 0.395, the
        // pins 0.395 to 0.495, and the wafer starts at 0.4951, just clear of the pin tips.
        EXPECT_NEAR(pins.maxH, 0.445f + c.lift, 1e-5) << c.name;
        EXPECT_NEAR(pins.minH, 0.345f + c.lift, 1e-5) << c.name;
        EXPECT_NEAR(ExtentOf(Pm1(OfColour(prims, FbPrimitive::Polygon, kWafer))).minH, 0.4451f + c.lift, 1e-5) << c.name;
        const auto silver = Pm1(OfColour(prims, FbPrimitive::Polygon, kSilver));
        EXPECT_NEAR(ExtentOf(silver).minH, 0.325f + c.lift, 1e-5) << c.name;            // lifter plate bottom
        EXPECT_TRUE(HasScenePoint(silver, 0.075f, -1.07f, 0.345f + c.lift)) << c.name;  // its top at the pin feet
        // PM2's pins stay down throughout, so moving PmPin[0] must not reach the other module.
        EXPECT_NEAR(ExtentOf(Pm2(OfColour(prims, FbPrimitive::Polygon, kWhite))).maxH, 0.445f, 1e-5) << c.name;
    }

    ShapeParam s = Preset();  // a value no combo item gives
    // Centre 0.475 and height 0.2 put the chamber at 0.375 to 0.575, as in the scene, so the
    // expected pin top is the same 0.445 as for lowered pins.
    s.PosZ = 0.475f;
    s.SizeX = s.SizeY = 0.3f;
    s.SizeZ = 0.2f;
    s.Colors[3] = kWhite;
    s.IntParam[1] = 5;
    const Extent pins = ExtentOf(OfColour(Capture([&] { DrawProcessModule(s, state.Textures[kWaferTexture]); }), FbPrimitive::Polygon, kWhite));
    EXPECT_NEAR(pins.maxH, 0.445f, 1e-5);
}

TEST_F(Modules, Pm2IsTurnedToFaceTheTransferModule) {
    const auto fill = Vertices(Capture([&] { DrawProcessModules(state); }), FbPrimitive::Polygon);
    std::vector<FbVertex> wall;  // its own +y wall, now across x
    // PM1's +y wall faces the transfer module at y = -1.02. The turn brings PM2's to the plane x =
    // 0.29, so the vertices are picked by x, and the wall's width then shows along y.
    for (const auto& v : Pm2(fill))
        if (IsColour(v, kChamber) && std::fabs(v.x - 0.29f) < 1e-5f) wall.push_back(v);
    const Extent w = ExtentOf(wall);
    ASSERT_FALSE(w.Empty());
    EXPECT_NEAR(w.minY, -0.88f, 1e-5);
    EXPECT_NEAR(w.maxY, -0.58f, 1e-5);
    EXPECT_NEAR(w.minH, 0.375f, 1e-5);
    EXPECT_NEAR(w.maxH, 0.575f, 1e-5);

    std::vector<FbVertex> pedestal, pins;
    for (const auto& v : Pm2(fill)) {
        if (IsColour(v, kBlue)) pedestal.push_back(v);
        if (IsColour(v, kWhite)) pins.push_back(v);
    }
    const Extent p = ExtentOf(pedestal);  // reaches out on the side away from the transfer module
    EXPECT_NEAR(p.minX, 0.29f, 1e-5);
    // The module's centre is at x = 0.44, so the pedestal reaches 0.15 toward the transfer module
    // and 0.2 away from it. PM1 has the same 0.2 along -y, from -1.17 to -1.37.
    EXPECT_NEAR(p.maxX, 0.64f, 1e-5);
    EXPECT_NEAR(p.minY, -0.88f, 1e-5);
    EXPECT_NEAR(p.minH, 0.0001f, 1e-5);
    EXPECT_NEAR(p.maxH, 0.3749f, 1e-5);
    const Extent pin = ExtentOf(pins);  // one pin away from the transfer module, two toward it
    EXPECT_NEAR(pin.maxX, 0.49f + 0.002f, 1e-4);  // no rim sample lies exactly across x
    EXPECT_NEAR(pin.minX, 0.42f - 0.002f, 1e-4);
    EXPECT_NEAR(pin.minY, -0.785f - 0.002f, 1e-5);

    // PM1, unturned, reaches out along -y.
    EXPECT_NEAR(ExtentOf(Pm1(OfColour(Capture([&] { DrawProcessModules(state); }), FbPrimitive::Polygon, kBlue))).minY,
                -1.37f, 1e-5);
}

TEST_F(Modules, DrawOffLeavesStagePinsPlateAndWaferAtTheirHeights) {
    state.PmWafer[1] = true;
    state.PmPin[1] = kPinUp;
    state.PmDraw[1] = false;
    const auto prims = Capture([&] { DrawProcessModules(state); });
    // With the drawing off, chamber walls and pedestal must be gone, so PM2's region may hold no
    // chamber colour and no blue.
    for (const auto& v : Pm2(Vertices(prims, FbPrimitive::Polygon)))
        EXPECT_TRUE(IsColour(v, kSilver) || IsColour(v, kWhite) || IsColour(v, kWafer)) << v.x << " " << v.z << " " << v.y;
    const Extent silver = ExtentOf(Pm2(OfColour(prims, FbPrimitive::Polygon, kSilver)));
    EXPECT_NEAR(silver.maxH, 0.445f, 1e-5);  // the stage top: no round top above the chamber
    // The lowered plate's bottom is at 0.325, and kPinUp adds 0.05.
    EXPECT_NEAR(silver.minH, 0.375f, 1e-5);  // the lifter plate, raised with the pins
    EXPECT_NEAR(ExtentOf(Pm2(OfColour(prims, FbPrimitive::Polygon, kWhite))).maxH, 0.495f, 1e-5);
    EXPECT_NEAR(ExtentOf(Pm2(OfColour(prims, FbPrimitive::Polygon, kWafer))).minH, 0.4951f, 1e-5);
    // PM1 keeps its walls and its round top over the chamber.
    EXPECT_FALSE(Pm1(OfColour(prims, FbPrimitive::Polygon, kChamber)).empty());
    const Extent top = ExtentOf(Pm1(OfColour(prims, FbPrimitive::Polygon, kSilver)));
    // This is the height PM2's silver would also reach if its round top were still drawn.
    EXPECT_NEAR(top.maxH, 0.6751f, 1e-5);
}

TEST_F(Modules, PinsAreOutlinedOnlyWhenNothingIsFilled) {
    state.DrawFrame = true;
    for (bool fill : {true, false}) {
        state.DrawFill = fill;
        const auto lines = Vertices(Capture([&] { DrawProcessModules(state); }), FbPrimitive::Line);
        int nearPin = 0;  // PM1's pin 1 stands at (0, -1.22)
        // Pins have a radius of 0.002, so 0.0035 around the axis takes in the outline with some
        // slack. Adding 1.22 to v.z measures from the pin's scene y of -1.22.
        for (const auto& v : lines) nearPin += std::hypot(v.x, v.z + 1.22f) < 0.0035f;
        // Holds both ways: filled drawing must give no line near the pin, and frame-only drawing
        // at least one.
        EXPECT_EQ(nearPin > 0, !fill) << fill;
        EXPECT_TRUE(HasScenePoint(lines, 0.15f, -1.02f, 0.575f)) << fill;  // the walls are outlined either way
    }
}

}  // namespace
