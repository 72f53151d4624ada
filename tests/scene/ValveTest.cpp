// The slit valve: plate travel by state, bar-width limits and which parts get outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scene/Layout.h"
#include "scene/Valve.h"
#include "tests/scene/SceneFixture.h"

namespace {

constexpr TColor kFrameBlack = 0x000000;
constexpr TColor kPlateSilver = 0xC0C0C0;

struct Valve : SceneFixture {
    // A scene valve standing at the origin.
    ShapeParam Record(int state) { return ValveRecord(Preset(), {0, 0}, 0, state); }
    Extent PlateOf(const ShapeParam& v) {
        return ExtentOf(OfColour(Capture([&] { DrawValve(v); }), FbPrimitive::Polygon, kPlateSilver));
    }
};

TEST_F(Valve, PlateDropsByStateAndUnknownStatesDrawClosed) {
    struct Case {
        const char* name;
        int state;
        float bottom, top;
    };
    const Case cases[] = {
        {"Open", kValveOpen, 0.4016667f, 0.4616667f},    // top level with the opening's bottom
        {"Close", kValveClose, 0.4283333f, 0.4883333f},  // top level with the opening's top
        {"Moving", kValveMoving, 0.415f, 0.475f},        // half way
        {"3", 3, 0.4283333f, 0.4883333f},
        {"-1", -1, 0.4283333f, 0.4883333f},
    };
    for (const Case& c : cases) {
        const Extent plate = PlateOf(Record(c.state));
        ASSERT_FALSE(plate.Empty()) << c.name;
        EXPECT_NEAR(plate.minH, c.bottom, 1e-5) << c.name;
        EXPECT_NEAR(plate.maxH, c.top, 1e-5) << c.name;
        EXPECT_NEAR(plate.maxX - plate.minX, 0.1666667f, 1e-5) << c.name;  // the opening's width
        EXPECT_NEAR(plate.maxY - plate.minY, 0.2f * 0.0399f, 1e-5) << c.name;
    }
}

TEST_F(Valve, FrameAndHousingSpanTheirHeights) {
    const Extent black = ExtentOf(OfColour(Capture([&] { DrawValve(Record(kValveClose)); }),
                                           FbPrimitive::Polygon, kFrameBlack));
    EXPECT_NEAR(black.maxH, 0.505f, 1e-5);  // frame top
    EXPECT_NEAR(black.minH, 0.325f, 1e-5);  // housing bottom, two frame heights under the frame
    EXPECT_NEAR(black.minX, -0.1f, 1e-5);
    EXPECT_NEAR(black.maxX, 0.1f, 1e-5);
    EXPECT_NEAR(black.maxY - black.minY, 0.0399f, 1e-5);  // kept 0.0001 short of the walls it meets
}

// Measured from the closed plate: its width is the opening's, its top the opening's top;
// the housing is one bar wider than the opening.
TEST_F(Valve, BarWidthIsLimitedToAThirdOfWidthThenHeight) {
    struct Case {
        float bar, sizeX, sizeZ;
        float w;
    };
    const Case cases[] = {
        {kValveBar, 0.2f, 0.06f, kValveBar},  // the scene's valves: no limit
        {0.15f, 0.2f, 0.06f, 0.02f},          // width limit to 0.0666667, then height limit to 0.02
        {0.15f, 0.2f, 0.3f, 0.2f / 3},        // width limit only
        {0.1f, 0.2f, 0.3f, 0.1f},             // 2w equal to the width is not over it
    };
    for (const Case& c : cases) {
        ShapeParam v = Record(kValveClose);
        v.FloatParam[0] = c.bar;
        v.SizeX = c.sizeX;
        v.SizeZ = c.sizeZ;
        const auto prims = Capture([&] { DrawValve(v); });
        const Extent plate = ExtentOf(OfColour(prims, FbPrimitive::Polygon, kPlateSilver));
        const float iw = c.sizeX - 2 * c.w, ih = c.sizeZ - 2 * c.w;
        EXPECT_NEAR(plate.maxX - plate.minX, iw, 1e-5) << c.bar << " " << c.sizeZ;
        EXPECT_NEAR(plate.maxH, v.PosZ + ih / 2, 1e-5) << c.bar << " " << c.sizeZ;
        float housing = 0;  // the housing's half width, at its bottom
        for (const auto& p : OfColour(prims, FbPrimitive::Polygon, kFrameBlack))
            if (std::fabs(p.y - (v.PosZ - 2.5f * c.sizeZ)) < 1e-5f) housing = std::max(housing, p.x);
        EXPECT_NEAR(2 * housing, iw + c.w, 1e-5) << c.bar << " " << c.sizeZ;
    }
}

TEST_F(Valve, FrameOutlinesFaceAndOpeningButNeverTheBars) {
    EXPECT_EQ(Count(Capture([&] { DrawValve(Record(kValveClose)); }), FbPrimitive::Line), 0);

    state.DrawFrame = true;
    const auto lines = Vertices(Capture([&] { DrawValve(Record(kValveClose)); }), FbPrimitive::Line);
    const float d = 0.0399f / 2;
    EXPECT_TRUE(HasScenePoint(lines, -0.1f, d, 0.505f));              // outer faces, on the faces
    EXPECT_TRUE(HasScenePoint(lines, 0.1f, -d, 0.445f));
    EXPECT_TRUE(HasScenePoint(lines, -0.0833333f, d, 0.4883333f));    // opening
    EXPECT_TRUE(HasScenePoint(lines, 0.0833333f, -d, 0.4616667f));
    EXPECT_TRUE(HasScenePoint(lines, -0.0833333f, 0.2f * d, 0.4893333f));  // plate, 0.001 out
    EXPECT_TRUE(HasScenePoint(lines, 0.0916667f, 0.0399f / 2 - 0.0083333f / 2, 0.324f));  // housing

    // A bar's own loops would stand 0.001 off the frame's faces and the opening's.
    for (const auto& v : lines) {
        EXPECT_LE(std::fabs(v.x), 0.1f + 1e-5f);
        EXPECT_LE(v.y, 0.505f + 1e-5f);
        EXPECT_GT(std::fabs(std::fabs(v.x) - (0.0833333f - 0.001f)), 1e-4f) << v.x << " " << v.y;
        EXPECT_GT(std::fabs(v.y - (0.4883333f - 0.001f)), 1e-4f) << v.x << " " << v.y;
        EXPECT_GT(std::fabs(v.y - (0.4616667f + 0.001f)), 1e-4f) << v.x << " " << v.y;
        EXPECT_GT(std::fabs(v.y - 0.444f), 1e-4f) << v.x << " " << v.y;
    }
}

}  // namespace
