// The shape record's defaults and the flat primitives, captured in feedback mode.
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "gl/Lights.h"
#include "gl/Shape.h"
#include "tests/gl/Feedback.h"

namespace {

ShapeParam Fresh() {
    ShapeParam s;
    std::memset(&s, 0x5A, sizeof s);  // garbage where InitShapes leaves fields alone
    InitShapes(&s, 1);
    return s;
}

TEST(InitShapes, SetsDefaultsAndLeavesGenericSlots) {
    ShapeParam s[3];
    std::memset(s, 0x5A, sizeof s);
    InitShapes(s, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(s[i].Fill && s[i].Frame);
        EXPECT_EQ(s[i].FillColor, 0xFFFFFFu);
        EXPECT_EQ(s[i].FrameColor, 0u);
        EXPECT_EQ(s[i].Alpha, 1.0f);
        EXPECT_EQ(s[i].Divisions, 0);
        EXPECT_EQ(s[i].PosX + s[i].SizeZ + s[i].RotY, 0.0f);
        EXPECT_TRUE(std::all_of(s[i].Colors.begin(), s[i].Colors.end(), [](TColor c) { return c == 0xFFFFFF; }));
        EXPECT_EQ(s[i].IntParam[0], 0x5A5A5A5A);  // composite drawers' slots are theirs
    }
    EXPECT_EQ(s[2].Divisions, 0x5A5A5A5A);  // only `count` records
    InitShapes(s + 2, 0);
    EXPECT_EQ(s[2].Divisions, 0x5A5A5A5A);
}

using Flat = GlFixture;

TEST_F(Flat, BoxFromDefaultsIsCentredFilledWhiteOutlinedBlack) {
    ShapeParam s = Fresh();
    s.SizeX = 2;
    s.SizeY = 4;
    s.SizeZ = 6;
    const auto prims = Capture([&] { DrawBox(s); });
    const auto fill = Vertices(prims, FbPrimitive::Polygon);
    const auto lines = Vertices(prims, FbPrimitive::Line);
    ASSERT_FALSE(fill.empty());
    for (float x : {-1.0f, 1.0f})
        for (float y : {-2.0f, 2.0f})
            for (float h : {-3.0f, 3.0f}) EXPECT_TRUE(HasScenePoint(fill, x, y, h)) << x << y << h;
    for (const auto& v : fill) EXPECT_EQ(v.r + v.g + v.b, 3.0f);
    for (const auto& v : lines) EXPECT_EQ(v.r + v.g + v.b, 0.0f);
    EXPECT_EQ(Count(prims, FbPrimitive::Line), 16);  // four loops of four edges
    // the top loop floats 0.001 above the top face, the -x loop 0.001 outside its side
    EXPECT_TRUE(HasScenePoint(lines, -1, 2, 3.001f));
    EXPECT_TRUE(HasScenePoint(lines, -1.001f, 2, -3));
    EXPECT_TRUE(HasScenePoint(lines, 1.001f, -2, 3));
}

TEST_F(Flat, FlatBoxHasItsOutlinesTwoThousandthsApart) {
    ShapeParam s = Fresh();
    s.SizeX = s.SizeY = 1;
    s.PosZ = 2;
    const auto prims = Capture([&] { DrawBox(s); });
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : Vertices(prims, FbPrimitive::Line)) {
        lo = std::min(lo, v.y);
        hi = std::max(hi, v.y);
    }
    EXPECT_NEAR(lo, 1.999f, 1e-5);
    EXPECT_NEAR(hi, 2.001f, 1e-5);
    for (const auto& v : Vertices(prims, FbPrimitive::Polygon)) EXPECT_NEAR(v.y, 2.0f, 1e-5);
}

TEST_F(Flat, TurnedBoxLiesAlongY) {
    ShapeParam s = Fresh();
    s.SizeX = 2;
    s.SizeY = 1;
    s.SizeZ = 1;
    s.RotZ = 90;
    s.Frame = false;
    const auto fill = Vertices(Capture([&] { DrawBox(s); }), FbPrimitive::Polygon);
    float maxX = 0, maxY = 0;
    for (const auto& v : fill) {
        maxX = std::max(maxX, std::fabs(v.x));
        maxY = std::max(maxY, std::fabs(v.z));
    }
    EXPECT_NEAR(maxX, 0.5f, 1e-5);
    EXPECT_NEAR(maxY, 1.0f, 1e-5);
}

struct PlaneCase {
    int direction;
    float corner[3];  // one scene corner (x, y, h) the plane must reach
    float across;     // the scene coordinate the plane lies in: which axis below
    int axis;         // 0 x, 1 y, 2 h
};

TEST_F(Flat, PlaneDirectionsPickPlaneAndSizes) {
    // Sizes 2, 4, 6 at (1, 5, 3): each direction uses two of them and ignores the third.
    const PlaneCase cases[] = {
        {0, {1 - 1, 5 + 2, 3}, 3, 2}, {1, {1 + 1, 5 - 2, 3}, 3, 2}, {2, {1 - 1, 5, 3 - 3}, 5, 1},
        {3, {1 + 1, 5, 3 + 3}, 5, 1}, {4, {1, 5 - 2, 3 - 3}, 1, 0}, {5, {1, 5 + 2, 3 + 3}, 1, 0},
    };
    for (const PlaneCase& c : cases) {
        ShapeParam s = Fresh();
        s.Direction = c.direction;
        s.PosX = 1;
        s.PosY = 5;
        s.PosZ = 3;
        s.SizeX = 2;
        s.SizeY = 4;
        s.SizeZ = 6;
        const auto prims = Capture([&] { DrawPlane(s); });
        const auto fill = Vertices(prims, FbPrimitive::Polygon);
        ASSERT_FALSE(fill.empty()) << c.direction;
        EXPECT_TRUE(HasScenePoint(fill, c.corner[0], c.corner[1], c.corner[2])) << c.direction;
        for (const auto& v : fill) {
            const float coord[3] = {v.x, v.z, v.y};
            EXPECT_NEAR(coord[c.axis], c.across, 1e-5) << c.direction;
        }
        EXPECT_EQ(Count(prims, FbPrimitive::Line), 4) << c.direction;  // the loop, without offset
        EXPECT_EQ(s.PosX, 1.0f);  // the caller's record is untouched
    }
}

TEST_F(Flat, UnknownPlaneDirectionDrawsNothingAndPushesNothing) {
    for (int direction : {6, -1}) {
        ShapeParam s = Fresh();
        s.Direction = direction;
        s.SizeX = s.SizeY = s.SizeZ = 1;
        const int depth = ModelViewDepth();
        EXPECT_TRUE(Capture([&] { DrawPlane(s); }).empty()) << direction;
        EXPECT_EQ(ModelViewDepth(), depth);
    }
}

TEST_F(Flat, FillAndFrameSwitches) {
    ShapeParam s = Fresh();
    s.SizeX = s.SizeY = s.SizeZ = 1;
    s.Fill = false;
    auto prims = Capture([&] { DrawBox(s); });
    EXPECT_EQ(Count(prims, FbPrimitive::Polygon), 0);
    EXPECT_GT(Count(prims, FbPrimitive::Line), 0);
    s.Frame = false;
    EXPECT_TRUE(Capture([&] { DrawBox(s); }).empty());
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 0.0f);  // translated inside, restored outside
}

}  // namespace

// A plane found outside the view must be one OpenGL clips away whole: in feedback mode,
// which hands back what survives clipping, it leaves nothing. The floor's 961 tiles in
// every direction and turn, under views that see the floor from above, from below, along
// it with tiles behind the eye, orthographically and from farther away.
TEST_F(Flat, APlaneFoundOutsideTheViewWouldBeClippedAway) {
    struct View {
        const char* name;
        bool ortho;
        float zoom, xAngle, zAngle, height;  // height: the view's vertical shift
    };
    const View views[] = {
        {"the opening view", false, -2.5f, 15, -30, -0.2f},
        {"from above", false, -2.5f, 90, 0, 0},
        {"from below", false, -2.5f, -40, 60, 0},
        {"along the floor, tiles behind the eye", false, 2.9f, 2, 10, -0.01f},
        {"orthographic, turned", true, 0.5f, 45, 120, 0},
        {"farther away", false, -12, 30, 0, 0},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (v.ortho) {
            glOrtho(-2, 2, -1, 1, -100, 100);
        } else {
            gluPerspective(15, 2, 1, 100);
        }
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, 3, 0, 0, 0, 0, 1, 0);
        if (v.ortho) {
            glScalef(v.zoom, v.zoom, v.zoom);
        } else {
            glTranslatef(0, 0, v.zoom);
        }
        glRotated(v.xAngle, 1, 0, 0);
        glRotated(v.zAngle, 0, 1, 0);
        glTranslatef(0, v.height, 0);
        const ClipMatrix clip = CurrentClipMatrix();
        ASSERT_TRUE(clip.known);
        int outside = 0, inside = 0;
        for (int direction = 0; direction < 6; ++direction) {
            for (int i = 0; i < 31; ++i) {
                for (int j = 0; j < 31; ++j) {
                    ShapeParam s = Fresh();
                    s.Direction = direction;
                    s.SizeX = s.SizeY = s.SizeZ = 0.5f;
                    s.PosX = (i - 15) * 0.5f;
                    s.PosY = (j - 15) * 0.5f;
                    s.PosZ = direction < 2 ? 0.0f : 0.25f;
                    s.RotZ = static_cast<float>(7 * (i + j));
                    if (!PlaneOutside(clip, s)) {
                        ++inside;
                        continue;
                    }
                    ++outside;
                    const auto drawn = Capture([&] { DrawPlane(s); }, 1024);  // a plane and its outline fit
                    ASSERT_TRUE(drawn.empty()) << "direction " << direction << ", tile " << i << ", " << j;
                }
            }
        }
        EXPECT_GT(outside, 0);
        EXPECT_GT(inside, 0);
    }
    // Without a context nothing is known, and nothing is outside.
    surface.Release();
    const ClipMatrix none = CurrentClipMatrix();
    surface.MakeCurrent();
    EXPECT_FALSE(none.known);
    EXPECT_FALSE(PlaneOutside(none, Fresh()));
}

// A plane not sent leaves what it would have left: its fill colour or material, then its
// outline's, and its normal.
TEST_F(Flat, ASkippedPlaneLeavesTheColourAndNormalADrawnOneLeaves) {
    struct Case {
        const char* name;
        bool lit, fill, frame;
        int direction;
    };
    const Case cases[] = {
        {"unlit fill", false, true, false, 0},  {"lit fill", true, true, false, 3},
        {"unlit outline", false, false, true, 5}, {"lit fill and outline", true, true, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightTable = {};
        SetLightEnabled(0, c.lit);
        ShapeParam s = Fresh();
        s.Direction = c.direction;
        s.Fill = c.fill;
        s.Frame = c.frame;
        s.FillColor = 0x3070B0;
        s.FrameColor = 0x20A040;
        s.Alpha = 0.6f;
        auto left = [] {
            std::array<float, 15> v{};
            glGetFloatv(GL_CURRENT_NORMAL, &v[0]);
            glGetFloatv(GL_CURRENT_COLOR, &v[3]);
            glGetMaterialfv(GL_FRONT, GL_DIFFUSE, &v[7]);
            glGetMaterialfv(GL_BACK, GL_DIFFUSE, &v[11]);
            return v;
        };
        auto reset = [] {
            glNormal3f(0.1f, 0.2f, 0.3f);
            glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
            const GLfloat grey[] = {0.4f, 0.4f, 0.4f, 0.4f};
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, grey);
        };
        reset();
        DrawPlane(s);
        const auto drawn = left();
        reset();
        SkipPlane(s);
        EXPECT_EQ(left(), drawn);
    }
    LightTable = {};
    ResetState();
}
