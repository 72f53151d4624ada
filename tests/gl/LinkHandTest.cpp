// The arm link and the fork-shaped hand, captured in feedback mode, and their two helpers.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

#include "gl/LinkHand.h"
#include "gl/Shape.h"
#include "tests/gl/Feedback.h"

namespace {

// Both shape builders below start here, so a test sets just the fields it depends on. The rest
// come from InitShapes, whose result has fill and outline both on: tests wanting one part alone
// switch the other off through Fill or Frame.
ShapeParam Fresh() {
    ShapeParam s{};
    InitShapes(&s, 1);
    return s;
}

// Direction 0, D = 8, R = 1, L = 4, T = 0.5: the stadium's long axis along x.
ShapeParam Link8() {
    // The half circles are centred at x = -2 and 2, which is SizeX / 2 either way, so the rim runs
    // from x = -3 to 3. SizeZ is split about the position, putting the caps at heights -0.25 and
    // 0.25.
    ShapeParam s = Fresh();
    s.Divisions = 8;
    s.Radius = 1;
    s.SizeX = 4;
    s.SizeZ = 0.5f;
    return s;
}

// D = 8, R = 1, W = 3, Y = 10, T = 0.5, bottom at 0.
ShapeParam Hand8() {
    // SizeX is the full width, so the tines' outer edges stand at x = -1.5 and 1.5, while the
    // rounded back is a half circle of Radius about the origin. Unlike the link, the plate rises
    // from PosZ: heights 0 and 0.5.
    ShapeParam s = Fresh();
    s.Divisions = 8;
    s.Radius = 1;
    s.SizeX = 3;
    s.SizeY = 10;
    s.SizeZ = 0.5f;
    return s;
}

// Scene x and y, used both for positions and for horizontal normals or light directions. Compare
// it with x and z of an FbVertex, not with its y, which is the height.
struct P2 {
    float x, y;
};

// Number of captured triangles lying flat at height h that contain scene point (x, y).
int Coverage(const std::vector<FbPrimitive>& ps, float x, float y, float h) {
    int n = 0;
    for (const auto& p : ps) {
        if (p.kind != FbPrimitive::Polygon || p.v.size() != 3) continue;
        // Wall triangles join two heights, so asking for all three vertices at h leaves just the
        // faces of that level.
        bool flat = true;
        for (const auto& v : p.v) flat = flat && std::fabs(v.y - h) < 1e-4f;
        if (!flat) continue;
        // Cross product in scene axes: positive when (x, y) lies left of the edge a to b. For the
        // triangle (0, 0), (1, 0), (0, 1) and the point (0.25, 0.25) the three edges give 0.25,
        // 0.5 and 0.25, all of one sign, so the point is inside.
        auto side = [&](const FbVertex& a, const FbVertex& b) {
            return (b.x - a.x) * (y - a.z) - (b.z - a.z) * (x - a.x);
        };
        const float d1 = side(p.v[0], p.v[1]), d2 = side(p.v[1], p.v[2]), d3 = side(p.v[2], p.v[0]);
        // Either winding counts. The comparisons are strict, so a point exactly on a shared edge
        // is counted for neither neighbour; sample points must be kept off the triangle edges,
        // hence odd values such as 0.013 in the callers.
        if ((d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0)) ++n;
    }
    return n;
}

using Link = GlFixture;
using Hand = GlFixture;
using LinkHand = GlFixture;

// With 8 divisions the samples are 45 degrees apart. At 90 and 270 degrees the cosine is zero, so
// x is just the centre of the end the sample was given to: -2 or 2. That makes these two samples
// the ones that show where the ends switch.
TEST_F(Link, RimSamplesSwitchEndsAtNinetyDegrees) {
    ShapeParam s = Link8();
    s.Frame = false;
    const auto prims = Capture([&] { DrawLink(s); });
    const auto fill = Vertices(prims, FbPrimitive::Polygon);
    for (float e : {-0.25f, 0.25f}) {
        EXPECT_TRUE(HasScenePoint(fill, 3, 0, e));
        EXPECT_TRUE(HasScenePoint(fill, 2.70711f, 0.70711f, e));
        EXPECT_TRUE(HasScenePoint(fill, -2, 1, e));  // 90 degrees belongs to the -x end
        EXPECT_FALSE(HasScenePoint(fill, 2, 1, e));
        EXPECT_TRUE(HasScenePoint(fill, -2, -1, e));  // and so does 270
        EXPECT_FALSE(HasScenePoint(fill, 2, -1, e));
    }
    // mantle: 9 sample pairs, 8 quads; caps: centre and 9 rim points each
    EXPECT_EQ(Count(prims, FbPrimitive::Polygon), 16 + 2 * 8);
    EXPECT_EQ(Count(prims, FbPrimitive::Line), 0);
}

TEST_F(Link, DirectionPicksPlaneAndCapNormal) {
    // The 45-degree sample (c, s) = (2.7071, 0.7071) on the upper cap e = +0.25, and the
    // OpenGL normal left by the upper cap, which is drawn last.
    const float c = 2.70711f, sn = 0.70711f, e = 0.25f, z = 1;
    // Each row places the same three local values: c along the length, sn across it and e through
    // the thickness. They all differ, so two exchanged axes cannot go unnoticed, and z = 1 shows
    // which one became the height.
    const struct {
        int direction;
        float x, y, h;
        // In OpenGL axes, unlike x, y, h above: (0, 1, 0) is scene up and (0, 0, 1) is scene +y.
        float nx, ny, nz;
    } cases[] = {
        {0, c, sn, z + e, 0, 1, 0}, {1, sn, c, z + e, 0, 1, 0}, {2, c, e, z + sn, 0, 0, 1},
        {3, sn, e, z + c, 0, 0, 1}, {4, e, c, z + sn, 1, 0, 0}, {5, e, sn, z + c, 1, 0, 0},
    };
    for (const auto& k : cases) {
        ShapeParam s = Link8();
        s.Direction = k.direction;
        s.PosZ = z;
        s.Frame = false;
        const auto fill = Vertices(Capture([&] { DrawLink(s); }), FbPrimitive::Polygon);
        EXPECT_TRUE(HasScenePoint(fill, k.x, k.y, k.h)) << "Direction " << k.direction;
        // The current normal is OpenGL state that outlives glEnd and is read back as it was sent,
        // without the model-view matrix. It is therefore still the last one DrawLink set.
        GLfloat n[4] = {};
        glGetFloatv(GL_CURRENT_NORMAL, n);
        EXPECT_FLOAT_EQ(n[0], k.nx) << "Direction " << k.direction;
        EXPECT_FLOAT_EQ(n[1], k.ny) << "Direction " << k.direction;
        EXPECT_FLOAT_EQ(n[2], k.nz) << "Direction " << k.direction;
    }
}

// With no length both half circles share one centre, so each mantle vertex must be one Radius from
// the axis. The count is asserted first because the loop below indexes the 8 mantle triangles
// directly.
TEST_F(Link, ZeroLengthIsARoundSlab) {
    ShapeParam s = Link8();
    s.SizeX = 0;
    s.Divisions = 4;
    s.Frame = false;
    const auto prims = Capture([&] { DrawLink(s); });
    ASSERT_EQ(Count(prims, FbPrimitive::Polygon), 8 + 2 * 4);  // 5 samples: 0, 90, 180, 270, 360
    for (int i = 0; i < 8; ++i)  // the mantle comes first
        for (const auto& v : prims[i].v) EXPECT_NEAR(std::hypot(v.x, v.z), 1.0f, 1e-5f);
    const auto fill = Vertices(prims, FbPrimitive::Polygon);
    for (P2 p : {P2{1, 0}, P2{0, 1}, P2{-1, 0}, P2{0, -1}}) EXPECT_TRUE(HasScenePoint(fill, p.x, p.y, 0.25f));
}

TEST_F(Link, OutlineSitsJustOutsideTheRimButNotAboveTheCaps) {
    ShapeParam s = Link8();
    s.Fill = false;
    const auto prims = Capture([&] { DrawLink(s); });
    EXPECT_EQ(Count(prims, FbPrimitive::Polygon), 0);
    EXPECT_EQ(Count(prims, FbPrimitive::Line), 9 + 2 * 9);  // extrusion lines, two closed rims
    const auto lines = Vertices(prims, FbPrimitive::Line);
    // The outline's radius is enlarged about each end's own centre, not about the middle of the
    // link: the tip is 2 + 1.001 = 3.001, where scaling the whole shape would give 3.003.
    // HasScenePoint's tolerance of 1e-4 is fine enough to tell 3.001 from the fill's 3.
    const float r = 1.001f * 0.70711f;
    for (float e : {-0.25f, 0.25f}) {
        EXPECT_TRUE(HasScenePoint(lines, 3.001f, 0, e));
        EXPECT_TRUE(HasScenePoint(lines, 2 + r, r, e));
        EXPECT_TRUE(HasScenePoint(lines, -2, 1.001f, e));
        EXPECT_FALSE(HasScenePoint(lines, 3, 0, e));
    }
    for (const auto& v : lines) EXPECT_NEAR(std::fabs(v.y), 0.25f, 1e-5f);
}

TEST_F(Link, MovesThenTurnsAboutTheVertical) {
    ShapeParam s = Link8();
    s.PosX = 3;
    s.PosY = -2;
    s.PosZ = 1;
    // The tip (3, 0) turns to (0, -3) and lands at (3, -5); the other tip lands at (3, 1). Turning
    // after the move instead would swing the position too and put the first tip at (-2, -6).
    s.RotZ = 90;  // local +x goes to scene -y
    s.Frame = false;
    const auto fill = Vertices(Capture([&] { DrawLink(s); }), FbPrimitive::Polygon);
    EXPECT_TRUE(HasScenePoint(fill, 3, -5, 1.25f));
    EXPECT_TRUE(HasScenePoint(fill, 3, 1, 0.75f));
    EXPECT_TRUE(HasScenePoint(fill, 3, -2, 1.25f));  // cap centre
}

// Expected ring of Hand8 at radius R, as the outline walks it.
const std::vector<P2> kRing8 = {
    {1, 0},       {0.70711f, -0.70711f}, {0, -1},         {-0.70711f, -0.70711f}, {-1, 0},   {-1.5f, 8.93f},
    {-1.5f, 10},  {-1, 10},              {-1, 9.93f},     {-1, 9.93f},            {-0.70711f, 9.22289f},
    {0, 8.93f},   {0.70711f, 9.22289f},  {1, 9.93f},      {1, 10},                {1.5f, 10}, {1.5f, 8.93f},
    {1, 0},
};

TEST_F(Hand, OutlineWalksTheRingWithTheBackPushedOut) {
    ShapeParam s = Hand8();
    s.Fill = false;
    const auto prims = Capture([&] { DrawHand(s); });
    const size_t n = kRing8.size();
    // The ring has 18 points and its last repeats the first, so an open strip of 17 segments
    // already gets round: 18 + 2 * 17 = 52 lines. A mismatch must stop the test here, since the
    // loops below index prims by this layout.
    ASSERT_EQ(prims.size(), n + 2 * (n - 1));  // a vertical per point, then two open strips
    auto expected = [&](size_t i) {
        P2 p = kRing8[i];
        // Chosen by index, not by position: point 0 moves to (1.001, 0), while the last point, the
        // same corner of the ring, stays at (1, 0).
        if (i < 5) p = {p.x * 1.001f, p.y * 1.001f};  // the rounded back only
        return p;
    };
    for (size_t i = 0; i < n; ++i) {
        const P2 p = expected(i);
        const auto& line = prims[i];
        ASSERT_EQ(line.kind, FbPrimitive::Line);
        // A list of one vertex makes HasScenePoint check this very end of the line, so the order
        // of the ends is tested as well as their places.
        EXPECT_TRUE(HasScenePoint({line.v[0]}, p.x, p.y, 0.5f)) << "vertical " << i;  // top first
        EXPECT_TRUE(HasScenePoint({line.v[1]}, p.x, p.y, 0)) << "vertical " << i;
    }
    for (int strip = 0; strip < 2; ++strip) {  // bottom, then top
        const float h = strip * 0.5f;
        for (size_t i = 0; i + 1 < n; ++i) {
            // Past the n verticals come n - 1 bottom segments, then the top ones: with n = 18 the
            // top strip starts at index 35.
            const auto& seg = prims[n + strip * (n - 1) + i];
            EXPECT_TRUE(HasScenePoint({seg.v[0]}, expected(i).x, expected(i).y, h)) << strip << " " << i;
            EXPECT_TRUE(HasScenePoint({seg.v[1]}, expected(i + 1).x, expected(i + 1).y, h)) << strip << " " << i;
        }
    }
}

TEST_F(Hand, WallStandsOnTheRingAtItsRadius) {
    ShapeParam s = Hand8();
    s.Frame = false;
    const auto fill = Vertices(Capture([&] { DrawHand(s); }), FbPrimitive::Polygon);
    for (const P2& p : kRing8)
        for (float h : {0.0f, 0.5f}) EXPECT_TRUE(HasScenePoint(fill, p.x, p.y, h)) << p.x << ", " << p.y;
    // The 1.001 factor belongs to the outline alone; the wall keeps the plain radius.
    EXPECT_FALSE(HasScenePoint(fill, 1.001f, 0, 0));
}

// Lit by one directional light and the default material, a vertex comes back with red
// 0.04 + 0.8 * max(0, n . l): four lights along +-x and +-y pin the horizontal normal.
void ExpectWallNormals(const std::function<void()>& draw, const std::vector<std::pair<P2, P2>>& expected) {
    // Opposite lights are needed because the dot product is cut off at zero. A normal of (0.7071,
    // -0.7071) gives red 0.6057 under the +x light but only 0.04 under the -x light, so a flipped
    // sign shows up.
    const P2 lights[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const P2& l : lights) {
        glEnable(GL_LIGHTING);
        // Light 0 is the one whose diffuse colour is white by default. The other terms are
        // defaults too: material diffuse 0.8, and ambient 0.2 times the scene's 0.2, which makes
        // 0.04. Drawing must leave the material alone for the expected red to hold.
        glEnable(GL_LIGHT0);
        const GLfloat dir[] = {l.x, 0, l.y, 0};  // scene (x, y) in OpenGL axes
        // OpenGL transforms the position by the model-view matrix in force at this call, so it is
        // sent before draw applies any transform. The zero fourth component makes it a direction.
        glLightfv(GL_LIGHT0, GL_POSITION, dir);
        const auto prims = GlFixture::Capture(draw);
        glDisable(GL_LIGHTING);
        for (const auto& [p, n] : expected) {
            const float want = 0.04f + 0.8f * std::max(0.0f, n.x * l.x + n.y * l.y);
            int found = 0;
            for (const auto& prim : prims) {
                if (prim.kind != FbPrimitive::Polygon || (prim.v[0].y == prim.v[1].y && prim.v[1].y == prim.v[2].y))
                    continue;  // walls only: the faces share the rim's positions
                for (const auto& v : prim.v) {
                    // Height is not compared, so bottom and top vertices are both checked, and
                    // every wall vertex at this position must carry the same normal.
                    if (std::fabs(v.x - p.x) > 1e-4f || std::fabs(v.z - p.y) > 1e-4f) continue;
                    ++found;
                    EXPECT_NEAR(v.r, want, 2e-3f) << "(" << p.x << ", " << p.y << ") light (" << l.x << ", " << l.y << ")";
                }
            }
            // Without this, a mistyped or shifted position would match no vertex and pass
            // unchecked.
            EXPECT_GT(found, 0) << "(" << p.x << ", " << p.y << ")";
        }
    }
}

// In the notch the normal points to the circle's centre (0, 9.93): the point (-0.7071, 9.22289)
// lies at (-0.7071, -0.7071) from it, so its normal is (0.7071, 0.7071). On the rounded back it
// points away from the origin.
TEST_F(Hand, WallNormalsFaceOutOfThePlateAndIntoTheNotch) {
    ShapeParam s = Hand8();
    s.Frame = false;
    const float q = 0.70711f;
    ExpectWallNormals([&] { DrawHand(s); },
                      {
                          {{1, 0}, {1, 0}},             // first and last point alike
                          {{q, -q}, {q, -q}},           // rounded back
                          {{0, -1}, {0, -1}},
                          {{-1.5f, 8.93f}, {-1, 0}},    // the shoulder keeps the back's last normal
                          {{-1.5f, 10}, {-1, 0}},       // left tine
                          {{-1, 10}, {0, 1}},
                          {{-1, 9.93f}, {1, 0}},
                          {{-q, 9.22289f}, {q, q}},     // notch
                          {{0, 8.93f}, {0, 1}},
                          {{1, 9.93f}, {-1, 0}},
                          {{1, 10}, {-1, 0}},           // right tine
                          {{1.5f, 10}, {0, 1}},
                          {{1.5f, 8.93f}, {1, 0}},
                      });
}

TEST_F(Link, MantleNormalPointsOutOfTheRim) {
    const float q = 0.70711f;
    ShapeParam s = Link8();
    s.Frame = false;
    ExpectWallNormals([&] { DrawLink(s); }, {{{3, 0}, {1, 0}}, {{2 + q, q}, {q, q}}, {{-2, -1}, {0, -1}}});
}

TEST_F(Hand, OddDivisionsStopTheHalfCirclesShort) {
    ShapeParam s = Hand8();
    s.Divisions = 7;  // m = 3 samples past the first on each half circle
    s.Fill = false;
    const auto prims = Capture([&] { DrawHand(s); });
    // Four back samples, four points up and over the left tine, four notch samples and four points
    // down the right side. The notch therefore starts at index 8.
    const size_t n = 4 + 4 + 4 + 4;
    ASSERT_EQ(prims.size(), n + 2 * (n - 1));
    // A step is 360 / 7 = 51.4286 degrees. Three steps from 0 end at -154.286 instead of -180, and
    // three from -180 end at -25.7143 instead of 0; the ring joins the gap with a straight edge.
    const float back[] = {0, -51.4286f, -102.857f, -154.286f};
    const float notch[] = {-180, -128.571f, -77.1429f, -25.7143f};
    for (int i = 0; i < 4; ++i) {
        const double a = back[i] * std::numbers::pi / 180, b = notch[i] * std::numbers::pi / 180;
        EXPECT_TRUE(HasScenePoint({prims[i].v[1]}, 1.001f * std::cos(a), 1.001f * std::sin(a), 0)) << back[i];
        EXPECT_TRUE(HasScenePoint({prims[8 + i].v[1]}, std::cos(b), 9.93f + std::sin(b), 0)) << notch[i];
    }
}

// The counts are exact, so overlapping triangles fail just as a hole does, on the bottom and the
// top face alike.
TEST_F(Hand, FacesCoverPlateAndTipsOnceAndLeaveTheNotchOpen) {
    const struct {
        const char* where;
        P2 p;
        int d8, d64;  // times covered with 8 and with 64 divisions
    } points[] = {
        {"left tine tip", {-1.23f, 9.97f}, 1, 1},
        {"right tine tip", {1.27f, 9.96f}, 1, 1},
        {"plate below the notch", {0.013f, 8.83f}, 1, 1},
        {"rounded back", {0.31f, -0.47f}, 1, 1},
        {"beside the notch", {-1.41f, 9.2f}, 1, 1},
        {"beside the notch", {1.22f, 9.61f}, 1, 1},
        {"neck", {-0.9f, 5.03f}, 1, 1},
        // Just inside the notch's first edge once it is finely divided; a fan from the
        // back reaches here.
        {"notch edge", {-0.9965f, 9.88f}, 1, 0},
        {"notch", {0.013f, 9.43f}, 0, 0},
        {"notch", {0.5f, 9.5f}, 0, 0},
        {"between the tines", {0.017f, 9.97f}, 0, 0},
        {"beyond the tips", {1.2f, 10.03f}, 0, 0},
        {"beside the neck", {-1.6f, 5}, 0, 0},
        {"behind the back", {0.01f, -1.05f}, 0, 0},
    };
    // Only the notch edge point depends on the division. At y = 9.88 the first chord of 8
    // divisions is at x = -0.979, leaving x = -0.9965 in the plate; with 64 it is at about
    // -0.9975, and the point falls in the notch.
    for (int d : {8, 64}) {
        ShapeParam s = Hand8();
        s.Divisions = d;
        s.Frame = false;
        const auto prims = Capture([&] { DrawHand(s); });
        for (const auto& k : points)
            for (float h : {0.0f, 0.5f})
                EXPECT_EQ(Coverage(prims, k.p.x, k.p.y, h), d == 8 ? k.d8 : k.d64)
                    << k.where << " (" << k.p.x << ", " << k.p.y << ") D " << d << " h " << h;
    }
}

TEST_F(Hand, MovesThenTurnsAboutTheVertical) {
    ShapeParam s = Fresh();
    s.Divisions = 8;
    s.Radius = 0.5f;
    s.SizeX = 2;
    s.SizeY = 4;
    s.SizeZ = 0.25f;
    s.PosX = 2;
    s.PosY = -3;
    s.PosZ = 1;
    // The tip (-1, 4) turns to (4, 1) and moves to (6, -2); the back (0, -0.5) turns to (-0.5, 0)
    // and moves to (1.5, -3).
    s.RotZ = 90;  // local (x, y) goes to (y, -x)
    s.Frame = false;
    const auto fill = Vertices(Capture([&] { DrawHand(s); }), FbPrimitive::Polygon);
    for (float h : {1.0f, 1.25f}) {
        EXPECT_TRUE(HasScenePoint(fill, 6, -2, h));      // left tine tip, outer corner (-1, 4)
        EXPECT_TRUE(HasScenePoint(fill, 1.5f, -3, h));   // back (0, -0.5)
    }
    for (const auto& v : fill) EXPECT_TRUE(std::fabs(v.y - 1) < 1e-5f || std::fabs(v.y - 1.25f) < 1e-5f);
}

TEST_F(LinkHand, FillAndOutlineTakeTheirColours) {
    const std::function<void(ShapeParam)> draws[] = {DrawLink, DrawHand};
    for (const auto& draw : draws) {
        ShapeParam s = Hand8();  // sizes that suit both shapes
        s.FillColor = 0x0000FF;
        // The low byte is red, so this is blue and the fill colour above is red.
        s.FrameColor = 0xFF0000;
        const auto prims = Capture([&] { draw(s); });
        ASSERT_GT(Count(prims, FbPrimitive::Polygon), 0);
        ASSERT_GT(Count(prims, FbPrimitive::Line), 0);
        for (const auto& v : Vertices(prims, FbPrimitive::Polygon)) EXPECT_TRUE(v.r == 1 && v.g == 0 && v.b == 0);
        for (const auto& v : Vertices(prims, FbPrimitive::Line)) EXPECT_TRUE(v.r == 0 && v.g == 0 && v.b == 1);
    }
}

TEST_F(LinkHand, NothingDrawnOrPushedWithoutDivisionsOrAValidDirection) {
    const struct {
        const char* what;
        std::function<void(ShapeParam)> draw;
        int divisions, direction;
    } cases[] = {
        {"link, no divisions", DrawLink, 0, 0},
        {"link, direction 6", DrawLink, 8, 6},
        {"link, direction -1", DrawLink, 8, -1},
        {"hand, no divisions", DrawHand, 0, 0},
    };
    // A full stack exposes even a balanced push and pop, which comparing depths on a shallow stack
    // would miss: the push raises an error and is ignored, and the pop then lowers the depth below
    // max.
    GLint max = 0;
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &max);
    while (ModelViewDepth() < max) glPushMatrix();  // any further push would overflow
    // Clears an earlier error flag, so that the checks in the loop see only what the captures
    // raise.
    glGetError();
    for (const auto& k : cases) {
        ShapeParam s = Hand8();
        s.Divisions = k.divisions;
        s.Direction = k.direction;
        EXPECT_TRUE(Capture([&] { k.draw(s); }).empty()) << k.what;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << k.what;
        EXPECT_EQ(ModelViewDepth(), max) << k.what;
    }
    while (ModelViewDepth() > 1) glPopMatrix();
}

TEST_F(LinkHand, VerticalEdgeSendsTheFirstOffsetFirst) {
    const auto prims = Capture([] {
        glBegin(GL_LINES);
        EmitVerticalEdge(1, 2, 3, 0.5f, 0.25f);
        glEnd();
    });
    ASSERT_EQ(prims.size(), 1u);
    EXPECT_TRUE(HasScenePoint({prims[0].v[0]}, 1, 2, 3.25f));
    EXPECT_TRUE(HasScenePoint({prims[0].v[1]}, 1, 2, 3.5f));
}

// Opposite in sense to RotZ in the drawings above: here 90 degrees takes +x to +y, while RotZ = 90
// takes local +x to scene -y.
TEST(RotateXY, TurnsCounterClockwiseByDegrees) {
    const struct {
        float a, x, y, ex, ey;
    } cases[] = {
        {90, 1, 0, 0, 1}, {45, 1, 0, 0.70711f, 0.70711f}, {90, 0, 2, -2, 0}, {-90, 1, 1, 1, -1}, {180, 3, -1, -3, 1},
    };
    for (const auto& k : cases) {
        // No case expects 99, so an output left unwritten fails.
        float x = 99, y = 99;
        RotateXY(x, y, k.a, k.x, k.y);
        EXPECT_NEAR(x, k.ex, 1e-5f) << k.a << " (" << k.x << ", " << k.y << ")";
        EXPECT_NEAR(y, k.ey, 1e-5f) << k.a << " (" << k.x << ", " << k.y << ")";
    }
}

}  // namespace
