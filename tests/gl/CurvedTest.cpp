// The round primitives and their two helpers, captured in feedback mode.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "gl/Curved.h"
#include "gl/Lights.h"
#include "gl/Texture.h"
#include "tests/gl/Feedback.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

ShapeParam Fresh() {
    ShapeParam s;
    std::memset(&s, 0, sizeof s);
    InitShapes(&s, 1);
    s.Texture = nullptr;
    return s;
}

// Distance of a captured vertex from the vertical line through scene (x, y).
float FromVertical(const FbVertex& v, float x, float y) { return std::hypot(v.x - x, v.z - y); }

float FromPoint(const FbVertex& v, float x, float y, float h) {
    return std::sqrt((v.x - x) * (v.x - x) + (v.z - y) * (v.z - y) + (v.y - h) * (v.y - h));
}

std::set<long> Rounded(const std::vector<FbVertex>& vs, float FbVertex::*field) {
    std::set<long> out;
    for (const auto& v : vs) out.insert(std::lround(v.*field * 1000));
    return out;
}

using Curved = GlFixture;  // starts and ends with every light off

//-----------------------------------------------------------------------------
// Helpers
//-----------------------------------------------------------------------------

TEST(PolarToXY, PlacesRimPointsCounterclockwiseFromX) {
    struct Case {
        float r, a, x, y;
    };
    const Case cases[] = {
        {2, 0, 2, 0}, {2, 90, 0, 2}, {1, 180, -1, 0}, {1, 30, 0.8660254f, 0.5f},
        {3, -90, 0, -3}, {1, 450, 0, 1}, {-1, 60, -0.5f, -0.8660254f},
    };
    for (const Case& c : cases) {
        float x = 99, y = 99;
        PolarToXY(x, y, c.r, c.a);
        EXPECT_NEAR(x, c.x, 1e-6) << c.r << " at " << c.a;
        EXPECT_NEAR(y, c.y, 1e-6) << c.r << " at " << c.a;
    }
}

// The rim angles' cosines and sines are kept from call to call: a repeated angle and a
// new radius must give exactly what the extended-precision formula gives.
TEST(PolarToXY, KeptAnglesGiveTheSameNumbersAsComputingAfresh) {
    for (int d : {7, 30, 100}) {
        for (int i = 0; i <= d; ++i) {
            const float a = static_cast<float>(i) * 360.0f / static_cast<float>(d);
            for (float r : {0.065f, 1.0f, 0.03f}) {
                const long double rad = static_cast<long double>(a) * std::numbers::pi_v<long double> / 180.0L;
                float x = 0, y = 0;
                PolarToXY(x, y, r, a);
                PolarToXY(x, y, r, a);
                ASSERT_EQ(x, static_cast<float>(r * std::cos(rad))) << a;
                ASSERT_EQ(y, static_cast<float>(r * std::sin(rad))) << a;
            }
        }
    }
}

// The round primitives take their rim points, rings and sphere normals from a table per
// division count: each number must be the one the formulas give when computed afresh,
// as OpenGL keeps it (a normal sent in double precision is kept in single).
TEST_F(Curved, DividedCirclesHoldTheNumbersComputedAfresh) {
    const auto trig = [](float a) {
        const long double rad = static_cast<long double>(a) * std::numbers::pi_v<long double> / 180.0L;
        return std::pair{std::cos(rad), std::sin(rad)};
    };
    for (int d : {1, 5, 8, 30, 100, 257}) {
        SCOPED_TRACE(d);
        const CircleDivisions& c = DivideCircle(d);
        ASSERT_EQ(c.Divisions, d);
        ASSERT_EQ(c.Angle.size(), static_cast<std::size_t>(d + 2));
        for (int i = 0; i <= d + 1; ++i) {
            ASSERT_EQ(c.Angle[i], static_cast<float>(i * 360.0 / d)) << i;
            const auto [cs, sn] = trig(c.Angle[i]);
            ASSERT_EQ(c.Rim[i].c, cs) << i;
            ASSERT_EQ(c.Rim[i].s, sn) << i;
            for (float r : {0.065f, 1.0f, 0.031f}) {
                float x = 0, y = 0;
                PolarToXY(x, y, r, c.Angle[i]);
                ASSERT_EQ(static_cast<float>(r * c.Rim[i].c), x);
                ASSERT_EQ(static_cast<float>(r * c.Rim[i].s), y);
            }
        }
        const int bands = d / 2;
        ASSERT_EQ(c.Latitude.size(), bands > 0 ? static_cast<std::size_t>(bands + 1) : 0u);
        for (int k = 0; k <= bands && bands > 0; ++k) {
            ASSERT_EQ(c.Latitude[k], static_cast<float>(k * 180.0 / bands)) << k;
            ASSERT_EQ(c.Ring[k].c, trig(c.Latitude[k]).first) << k;
        }
        if (d > 256 || bands == 0) {
            EXPECT_TRUE(c.SphereNormal.empty());  // finer spheres compute as they go; one part makes none
            continue;
        }
        ASSERT_EQ(c.SphereNormal.size(), static_cast<std::size_t>((bands + 1) * d));
        for (int k = 0; k <= bands; ++k) {
            for (int j = 0; j < d; ++j) {
                const float g = c.Angle[j], t = c.Latitude[k];
                // The sphere's normal (cos g, cos t, sin g), normalised in double precision.
                constexpr double kDeg = std::numbers::pi / 180.0;
                const double nx = std::cos(g * kDeg), ny = std::cos(t * kDeg), nz = std::sin(g * kDeg);
                const double unit = 1.0 / std::sqrt(nx * nx + ny * ny + nz * nz);
                glNormal3d(nx * unit, ny * unit, nz * unit);
                float kept[3];
                glGetFloatv(GL_CURRENT_NORMAL, kept);
                const std::array<float, 3>& n = c.SphereNormal[static_cast<std::size_t>(k) * d + j];
                ASSERT_TRUE(n[0] == kept[0] && n[1] == kept[1] && n[2] == kept[2]) << "ring " << k << ", longitude " << j;
            }
        }
    }
}

TEST_F(Curved, NormalFromAnglesSetsTheNormalisedCurrentNormal) {
    struct Case {
        float ax, ay, az;
        float n[3];  // OpenGL axes
    };
    const float h = std::sqrt(0.5f), t = std::sqrt(1.0f / 3);
    const Case cases[] = {
        {0, 90, 0, {1, 0, 0}}, {90, 0, 0, {0, 1, 0}},   {90, 90, 90, {0, 0, 1}},
        {0, 0, 0, {h, h, 0}},  {60, 60, 30, {t, t, t}}, {180, 180, -90, {-t, -t, -t}},
    };
    for (const Case& c : cases) {
        NormalFromAngles(c.ax, c.ay, c.az);
        float n[3];
        glGetFloatv(GL_CURRENT_NORMAL, n);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(n[i], c.n[i], 1e-6) << c.ax << " " << c.ay << " " << c.az << " [" << i << "]";
    }
}

//-----------------------------------------------------------------------------
// Nothing to draw
//-----------------------------------------------------------------------------

TEST_F(Curved, NothingToDivideDrawsAndPushesNothing) {
    ShapeParam s = Fresh();
    s.Radius = 1;
    s.SizeZ = 1;
    const PipePoint pts[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
    ShapeParam divided = s;
    divided.Divisions = 8;
    struct Case {
        const char* what;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"cylinder", [&] { DrawCylinder(s); }},
        {"sphere", [&] { DrawSphere(s); }},
        {"pipe", [&] { DrawPipe(pts, 3, s); }},
        {"disc", [&] { DrawDisc(s); }},
        {"pipe of one point", [&] { DrawPipe(pts, 1, divided); }},
    };
    // With the stack full, any push would raise GL_STACK_OVERFLOW.
    GLint max = 0;
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &max);
    while (ModelViewDepth() < max) glPushMatrix();
    while (glGetError() != GL_NO_ERROR) {
    }
    for (const Case& c : cases) {
        EXPECT_TRUE(Capture(c.draw).empty()) << c.what;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        EXPECT_EQ(ModelViewDepth(), max) << c.what;
    }
    while (ModelViewDepth() > 1) glPopMatrix();
}

//-----------------------------------------------------------------------------
// DrawCylinder
//-----------------------------------------------------------------------------

TEST_F(Curved, CylinderStandsOnPosZWithItsOutlineJustOutside) {
    ShapeParam s = Fresh();
    s.PosX = 1;
    s.PosY = 2;
    s.PosZ = 3;
    s.Radius = 2;
    s.SizeZ = 4;
    s.Divisions = 8;
    s.FillColor = 0x0000FF;   // red
    s.FrameColor = 0xFF0000;  // blue
    const ShapeParam before = s;
    const int depth = ModelViewDepth();
    const auto prims = Capture([&] { DrawCylinder(s); });
    EXPECT_EQ(ModelViewDepth(), depth);
    EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0);

    const auto fill = Vertices(prims, FbPrimitive::Polygon);
    ASSERT_FALSE(fill.empty());
    for (const auto& v : fill) {
        const float r = FromVertical(v, 1, 2);
        EXPECT_TRUE(std::fabs(r) < 1e-4 || std::fabs(r - 2) < 1e-4) << r;
        EXPECT_EQ((std::set<long>{3000, 7000}.count(std::lround(v.y * 1000))), 1u) << v.y;
        EXPECT_EQ(v.r + v.g + v.b, 1.0f);
        EXPECT_EQ(v.r, 1.0f);
    }
    // rim sample 0 along +x, sample 2 (90 degrees) along +y; both cap centres
    for (float h : {3.0f, 7.0f}) {
        EXPECT_TRUE(HasScenePoint(fill, 3, 2, h)) << h;
        EXPECT_TRUE(HasScenePoint(fill, 1, 4, h)) << h;
        EXPECT_TRUE(HasScenePoint(fill, 1, 2, h)) << h;
    }

    const auto lines = Vertices(prims, FbPrimitive::Line);
    for (const auto& v : lines) {
        EXPECT_NEAR(FromVertical(v, 1, 2), 2.001f, 1e-4);
        EXPECT_TRUE(std::fabs(v.y - 3) < 1e-4 || std::fabs(v.y - 7) < 1e-4) << v.y;  // rims not raised
        EXPECT_EQ(v.b, 1.0f);
        EXPECT_EQ(v.r + v.g, 0.0f);
    }
    EXPECT_TRUE(HasScenePoint(lines, 3.001f, 2, 3));
    EXPECT_TRUE(HasScenePoint(lines, 1, 4.001f, 7));
    // D + 1 blocks of two uprights, then two rims of D + 1 points each
    EXPECT_EQ(Count(prims, FbPrimitive::Line), 2 * 9 + 2 * 9);
}

TEST_F(Curved, CylinderTurnsAboutItsFootInTheFixedOrder) {
    struct Case {
        const char* name;
        float rotZ, rotX, rotY;
        float top[3];   // scene position of the top cap centre
        float rim0[3];  // scene position of bottom rim sample 0
    };
    // Foot at (1, 2, 3), radius 1, height 4.
    const Case cases[] = {
        {"none", 0, 0, 0, {1, 2, 7}, {2, 2, 3}},
        {"z", 90, 0, 0, {1, 2, 7}, {1, 1, 3}},           // local (x, y) -> (y, -x)
        {"x", 0, 90, 0, {1, 6, 3}, {2, 2, 3}},           // lies down along +y
        {"y", 0, 0, 90, {-3, 2, 3}, {1, 2, 4}},          // lies down along -x
        {"z after x", 90, 90, 0, {5, 2, 3}, {1, 1, 3}},  // tipped onto +y, then turned onto +x
    };
    for (const Case& c : cases) {
        ShapeParam s = Fresh();
        s.PosX = 1;
        s.PosY = 2;
        s.PosZ = 3;
        s.Radius = 1;
        s.SizeZ = 4;
        s.Divisions = 3;  // no 90-degree symmetry to hide a turn
        s.RotZ = c.rotZ;
        s.RotX = c.rotX;
        s.RotY = c.rotY;
        s.Frame = false;
        const auto fill = Vertices(Capture([&] { DrawCylinder(s); }), FbPrimitive::Polygon);
        EXPECT_TRUE(HasScenePoint(fill, c.top[0], c.top[1], c.top[2])) << c.name;
        EXPECT_TRUE(HasScenePoint(fill, c.rim0[0], c.rim0[1], c.rim0[2])) << c.name;
    }
}

//-----------------------------------------------------------------------------
// DrawSphere
//-----------------------------------------------------------------------------

TEST_F(Curved, SphereOfFiveDivisionsHasTwoBandsOfFiveCells) {
    ShapeParam s = Fresh();
    s.PosX = 1;
    s.PosY = 2;
    s.PosZ = 3;
    s.Radius = 2;
    s.Divisions = 5;
    const auto prims = Capture([&] { DrawSphere(s); });
    const auto fill = Vertices(prims, FbPrimitive::Polygon);
    ASSERT_FALSE(fill.empty());
    for (const auto& v : fill) EXPECT_NEAR(FromPoint(v, 1, 2, 3), 2.0f, 1e-4);
    // two bands: rings at the poles and the equator only
    EXPECT_EQ(Rounded(fill, &FbVertex::y), (std::set<long>{1000, 3000, 5000}));
    for (int j = 0; j < 5; ++j) {
        const double g = j * 72 * kPi / 180;
        EXPECT_TRUE(HasScenePoint(fill, 1 + 2 * std::cos(g), 2 + 2 * std::sin(g), 3)) << j;
    }
    // the last normal sent is the closing one of the lower band: (cos 0, cos 180, sin 0), normalised
    float n[3];
    glGetFloatv(GL_CURRENT_NORMAL, n);
    EXPECT_NEAR(n[0], std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(n[1], -std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(n[2], 0, 1e-6);

    // one four-sided loop per cell, ring radius 0.001 larger, heights on the rings
    EXPECT_EQ(Count(prims, FbPrimitive::Line), 2 * 5 * 4);
    const auto lines = Vertices(prims, FbPrimitive::Line);
    EXPECT_TRUE(HasScenePoint(lines, 1.001f, 2, 5));
    EXPECT_TRUE(HasScenePoint(lines, 3.001f, 2, 3));
    EXPECT_TRUE(HasScenePoint(lines, 1.001f, 2, 1));
    for (const auto& v : lines) {
        const bool pole = std::fabs(v.y - 3) > 1.9f;
        EXPECT_NEAR(FromVertical(v, 1, 2), pole ? 0.001f : 2.001f, 1e-4) << v.y;
    }
}

//-----------------------------------------------------------------------------
// DrawPipe
//-----------------------------------------------------------------------------

TEST_F(Curved, PipeFollowsItsPointsWithABallAtTheTurn) {
    // Lit from scene (1, 0, 1): faces turned to +x or up take n.L = 0.707, their opposites 0.
    SetLightColor(0, 0xFFFFFF, 0.0f, 1.0f);
    SetLightPos(0, 1, 0, 1, 0);
    SetLightEnabled(0, true);
    ShapeParam s = Fresh();
    s.PosX = 1;
    s.PosY = 2;
    s.PosZ = 3;
    s.Radius = 0.1f;
    s.Divisions = 8;
    const ShapeParam before = s;
    const PipePoint pts[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
    const int depth = ModelViewDepth();
    const auto prims = Capture([&] { DrawPipe(pts, 3, s); });
    EXPECT_EQ(ModelViewDepth(), depth);
    EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0);

    const auto fill = Vertices(prims, FbPrimitive::Polygon);
    // the first leg is a mantle around x from (1, 2, 3) to (2, 2, 3)
    for (float x : {1.0f, 2.0f}) {
        EXPECT_TRUE(HasScenePoint(fill, x, 2.1f, 3)) << x;
        EXPECT_TRUE(HasScenePoint(fill, x, 2, 3.1f)) << x;
    }
    // the second a mantle around the vertical from (2, 2, 3) up to (2, 2, 4)
    for (float h : {3.0f, 4.0f}) {
        EXPECT_TRUE(HasScenePoint(fill, 2.1f, 2, h)) << h;
        EXPECT_TRUE(HasScenePoint(fill, 2, 2.1f, h)) << h;
    }
    // exactly one ball, at the turn: only its outline shows as lines
    const auto lines = Vertices(prims, FbPrimitive::Line);
    EXPECT_EQ(Count(prims, FbPrimitive::Line), 4 * 8 * 4);
    for (const auto& v : lines) EXPECT_LT(FromPoint(v, 2, 2, 3), 0.1011f);

    // caps: the start cap lies in x = 1, the end cap at height 4; both face the light
    const float lit = 0.04f + std::sqrt(0.5f);  // default global ambient x material ambient, plus n.L
    int startCap = 0, endCap = 0;
    for (const auto& p : prims) {
        if (p.kind != FbPrimitive::Polygon) continue;
        const bool start = std::all_of(p.v.begin(), p.v.end(), [](const FbVertex& v) { return std::fabs(v.x - 1) < 1e-4; });
        const bool end = std::all_of(p.v.begin(), p.v.end(), [](const FbVertex& v) { return std::fabs(v.y - 4) < 1e-4; });
        if (!start && !end) continue;
        (start ? startCap : endCap) += 1;
        for (const auto& v : p.v) EXPECT_NEAR(v.r, lit, 2e-3) << (start ? "start" : "end");
    }
    EXPECT_GT(startCap, 0);
    EXPECT_GT(endCap, 0);
}

TEST_F(Curved, PipeGetsABallOnlyWhereItsAxisChanges) {
    ShapeParam s = Fresh();
    s.Radius = 0.1f;
    s.Divisions = 8;
    struct Case {
        const char* name;
        std::vector<PipePoint> pts;
        int balls;
    };
    const Case cases[] = {
        {"one upright leg", {{0, 0, 0}, {0, 0, 1}}, 0},
        {"straight on along x", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0},
        {"x, z, x", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 1}}, 2},
        {"y, repeated point, z", {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 1}}, 1},
    };
    constexpr int kBallLines = 4 * 8 * 4;  // four bands of eight four-sided cells
    for (const Case& c : cases) {
        const auto prims = Capture([&] { DrawPipe(c.pts.data(), static_cast<int>(c.pts.size()), s); });
        EXPECT_EQ(Count(prims, FbPrimitive::Line), c.balls * kBallLines) << c.name;
    }
}

TEST_F(Curved, PipeWithoutFillShowsNothing) {
    ShapeParam s = Fresh();
    s.Radius = 0.1f;
    s.Divisions = 8;
    s.Fill = false;
    const PipePoint pts[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
    const int depth = ModelViewDepth();
    EXPECT_TRUE(Capture([&] { DrawPipe(pts, 3, s); }).empty());
    EXPECT_EQ(ModelViewDepth(), depth);
}

TEST_F(Curved, PipeWhoseFirstPointsCoincideCapsTheWayItRuns) {
    // Lit along the way the pipe runs: only a cap normal pointing that way is lit fully;
    // the mantles' normals are square to x and stay dark.
    SetLightColor(0, 0xFFFFFF, 0.0f, 1.0f);
    SetLightEnabled(0, true);
    ShapeParam s = Fresh();
    s.Radius = 0.1f;
    s.Divisions = 8;
    s.Frame = false;
    struct Case {
        const char* name;
        PipePoint pts[3];
        float way;  // sign of x along the pipe
    };
    const Case cases[] = {
        {"toward +x", {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, 1},
        {"toward -x", {{1, 0, 0}, {1, 0, 0}, {0, 0, 0}}, -1},
    };
    for (const Case& c : cases) {
        SetLightPos(0, c.way, 0, 0, 0);
        const auto fill = Vertices(Capture([&] { DrawPipe(c.pts, 3, s); }), FbPrimitive::Polygon);
        int lit = 0;
        for (const auto& v : fill) lit += std::fabs(v.x - c.pts[0].x) < 1e-4 && std::fabs(v.r - 1) < 1e-3;
        EXPECT_GT(lit, 0) << c.name;
    }
}

//-----------------------------------------------------------------------------
// DrawDisc
//-----------------------------------------------------------------------------

TEST_F(Curved, DiscOutlineTakesWholeDegrees) {
    ShapeParam s = Fresh();
    s.PosX = 1;
    s.PosY = 2;
    s.PosZ = 3;
    s.Radius = 1;
    s.Divisions = 7;
    s.Fill = false;
    s.RotZ = 45;  // the outline ignores turns
    const auto prims = Capture([&] { DrawDisc(s); });
    EXPECT_EQ(Count(prims, FbPrimitive::Line), 7);
    const auto lines = Vertices(prims, FbPrimitive::Line);
    for (int deg : {0, 51, 102, 154, 205, 257, 308}) {
        const double a = deg * kPi / 180;
        EXPECT_TRUE(HasScenePoint(lines, 1 + std::cos(a), 2 + std::sin(a), 3)) << deg;
    }
}

TEST_F(Curved, UntexturedDiscIsACylinder) {
    const TextureImage unloaded{};
    for (const TextureImage* tex : {static_cast<const TextureImage*>(nullptr), &unloaded}) {
        ShapeParam s = Fresh();
        s.PosX = 1;
        s.PosY = 2;
        s.PosZ = 3;
        s.Radius = 1.5f;
        s.SizeZ = 0.1f;
        s.Divisions = 6;
        s.RotZ = 20;
        s.Frame = false;
        s.Texture = tex;
        const auto disc = Vertices(Capture([&] { DrawDisc(s); }), FbPrimitive::Polygon);
        const auto cyl = Vertices(Capture([&] { DrawCylinder(s); }), FbPrimitive::Polygon);
        ASSERT_EQ(disc.size(), cyl.size()) << (tex ? "unloaded" : "none");
        ASSERT_FALSE(disc.empty());
        for (std::size_t i = 0; i < disc.size(); ++i) {
            EXPECT_EQ(disc[i].x, cyl[i].x);
            EXPECT_EQ(disc[i].y, cyl[i].y);
            EXPECT_EQ(disc[i].z, cyl[i].z);
        }
    }
}

// Polygons captured with their texture coordinates: (x, y, z, s, t) per vertex, OpenGL axes.
struct TexVertex {
    float x, y, z, s, t;
};

std::vector<TexVertex> CaptureTextured(const std::function<void()>& draw) {
    std::vector<GLfloat> buf(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(buf.size()), GL_3D_COLOR_TEXTURE, buf.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint n = glRenderMode(GL_RENDER);
    EXPECT_GE(n, 0) << "feedback buffer overflow";
    std::vector<TexVertex> out;
    for (GLint i = 0; i < n;) {
        const auto token = static_cast<GLint>(buf[i++]);
        if (token != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        const auto count = static_cast<GLint>(buf[i++]);
        for (GLint k = 0; k < count; ++k, i += 11) {  // x y z, r g b a, s t r q
            out.push_back({buf[i] - 16.0f, buf[i + 1] - 16.0f, -(buf[i + 2] * 32.0f - 16.0f), buf[i + 7], buf[i + 8]});
        }
    }
    return out;
}

TEST_F(Curved, TexturedDiscRepeatsThePatternAcrossAFlatUnturnedFace) {
    std::vector<GLubyte> pixels(kTextureSize * kTextureSize * 3, 200);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, kTextureSize, kTextureSize, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    TextureImage tex{};
    tex.TexName = name;
    tex.Loaded = true;

    // Lit, so a fill colour set through the material would leave the current colour alone.
    SetLightEnabled(0, true);
    ShapeParam s = Fresh();
    s.PosX = 1;
    s.PosY = 2;
    s.PosZ = 3;
    s.Radius = 0.05f;
    s.SizeZ = 1;
    s.Divisions = 8;
    s.RotZ = 90;
    s.RotX = 30;
    s.Frame = false;
    s.FillColor = 0x0000FF;
    s.Texture = &tex;
    glColor3f(0, 0, 0);
    const int depth = ModelViewDepth();
    const auto vs = CaptureTextured([&] { DrawDisc(s); });
    EXPECT_EQ(ModelViewDepth(), depth);
    ASSERT_FALSE(vs.empty());

    float maxS = 0, maxT = 0;
    bool centre = false, rim0 = false;
    for (const auto& v : vs) {
        EXPECT_NEAR(v.y, 3, 1e-5);  // flat at PosZ, no height, no turn
        EXPECT_NEAR(std::hypot(v.s, v.t), 75 * std::hypot(v.x - 1, v.z - 2), 1e-3);
        maxS = std::max(maxS, std::fabs(v.s));
        maxT = std::max(maxT, std::fabs(v.t));
        centre |= std::fabs(v.x - 1) < 1e-5 && std::fabs(v.z - 2) < 1e-5 && v.s == 0 && v.t == 0;
        rim0 |= std::fabs(v.x - 1.05f) < 1e-5 && std::fabs(v.z - 2) < 1e-5 && std::fabs(v.s - 3.75f) < 1e-4;
    }
    EXPECT_NEAR(maxS, 3.75f, 1e-4);
    EXPECT_NEAR(maxT, 3.75f, 1e-4);
    EXPECT_TRUE(centre);
    EXPECT_TRUE(rim0);  // sample 0 along +x although RotZ is 90

    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), name);
    float n[3], c[4];
    glGetFloatv(GL_CURRENT_NORMAL, n);
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_EQ(n[1], 1.0f);  // up
    EXPECT_EQ(c[0], 1.0f);  // plain fill colour even while lit
    EXPECT_EQ(c[1] + c[2], 0.0f);
    glDeleteTextures(1, &name);
}

}  // namespace
