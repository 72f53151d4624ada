// The robot model, captured in feedback mode. Body, hand and wafer are drawn in three
// distinct colours, so each part is found by its colour and, where needed, its height.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "gl/Robot.h"
#include "gl/Shape.h"
#include "tests/gl/Feedback.h"

namespace {

constexpr TColor kBody = 0x0000FF, kHandColor = 0x00FF00, kWaferColor = 0xFF0000;  // red, green, blue
constexpr float kInf = std::numeric_limits<float>::infinity();

double Rad(double deg) { return deg * std::numbers::pi / 180; }

bool HasColor(const FbVertex& v, TColor c) {
    const Vec3f e = ColorToVec3(c);
    return std::fabs(v.r - e.r) < 1e-3f && std::fabs(v.g - e.g) < 1e-3f && std::fabs(v.b - e.b) < 1e-3f;
}

// Filled vertices of one colour whose height lies in [h0, h1].
std::vector<FbVertex> Part(const std::vector<FbPrimitive>& ps, TColor c, float h0 = -kInf, float h1 = kInf) {
    std::vector<FbVertex> out;
    for (const auto& v : GlFixture::Vertices(ps, FbPrimitive::Polygon))
        if (HasColor(v, c) && v.y >= h0 && v.y <= h1) out.push_back(v);
    return out;
}

struct Extent {  // scene axes
    float x0 = kInf, x1 = -kInf, y0 = kInf, y1 = -kInf, h0 = kInf, h1 = -kInf;
    float cx() const { return (x0 + x1) / 2; }
    float cy() const { return (y0 + y1) / 2; }
};

Extent Measure(const std::vector<FbVertex>& vs) {
    Extent e;
    for (const auto& v : vs) {
        e.x0 = std::min(e.x0, v.x), e.x1 = std::max(e.x1, v.x);
        e.y0 = std::min(e.y0, v.z), e.y1 = std::max(e.y1, v.z);
        e.h0 = std::min(e.h0, v.y), e.h1 = std::max(e.h1, v.y);
    }
    return e;
}

// A hand (0.001 thick) or a wafer (a thin cylinder) lying at bottom height h.
std::vector<FbVertex> Slab(const std::vector<FbPrimitive>& ps, TColor c, float h) {
    return Part(ps, c, h - 1e-5f, h + 0.001f + 1e-5f);
}

struct RobotFixture : GlFixture {
    static ShapeParam Record(bool vac = false) {
        ShapeParam s{};
        InitShapes(&s, 1);
        s.Divisions = 16;
        s.Frame = false;
        s.FillColor = kBody;
        s.Colors[0] = kHandColor;
        s.Colors[1] = kWaferColor;
        s.FloatParam[9] = 1;
        s.IntParam[3] = vac ? 1 : 0;
        return s;
    }
};

using Robot = RobotFixture;

TEST_F(Robot, ArmFoldsAndStretchesAlongY) {
    const struct {
        bool vac;
        float r1;
        float l, a1;  // link length and first-link angle the extension stands for
    } cases[] = {
        {false, 0, 0.12f, 0},   {false, 1, 0.12f, 90},  {false, 0.5f, 0.12f, 45},
        {false, -1, 0.12f, -18}, {false, -0.2f, 0.12f, -18}, {true, 1, 0.13f, 90}, {true, -1, 0.13f, -18},
    };
    for (const auto& k : cases) {
        ShapeParam s = Record(k.vac);
        s.FloatParam[0] = k.r1;
        s.IntParam[0] = 1;
        const int depth = ModelViewDepth();
        const auto prims = Capture([&] { DrawRobot(s); });
        EXPECT_EQ(ModelViewDepth(), depth);
        const float c = std::cos(Rad(k.a1)), sn = std::sin(Rad(k.a1));
        const float wrist = 2 * k.l * sn;
        SCOPED_TRACE(::testing::Message() << (k.vac ? "VAC" : "ATM") << " R1 " << k.r1);

        const Extent hand = Measure(Slab(prims, kHandColor, 0.3103f));
        EXPECT_NEAR(hand.cx(), 0, 1e-4f);
        EXPECT_NEAR(hand.y0, wrist - 0.025f, 1e-4f);  // the rounded back around the wrist
        EXPECT_NEAR(hand.y1, wrist + 0.14f, 1e-4f);
        EXPECT_EQ(Part(prims, kHandColor).size(), Slab(prims, kHandColor, 0.3103f).size());

        const Extent wafer = Measure(Part(prims, kWaferColor));
        EXPECT_NEAR(wafer.cx(), 0, 1e-4f);
        EXPECT_NEAR(wafer.cy(), wrist + 0.09f, 1e-4f);
        EXPECT_NEAR(wafer.y1, wrist + 0.14f, 1e-4f);  // flush with the tine tips
        EXPECT_NEAR(wafer.h0, 0.3115f, 1e-5f);

        // Both links reach the elbow: the first link's 0-degree rim sample lies beyond it
        // along the link, the second's (turned by +a1) mirrored across the link's axis.
        const auto body = Part(prims, kBody);
        const float ex = k.l * c, ey = k.l * sn;
        EXPECT_TRUE(HasScenePoint(body, k.l / 2 * c, k.l / 2 * sn, 0.3001f));  // cap centres
        EXPECT_TRUE(HasScenePoint(body, ex + 0.03f * c, ey + 0.03f * sn, 0.3001f));
        EXPECT_TRUE(HasScenePoint(body, k.l / 2 * c, 1.5f * k.l * sn, 0.3102f));
        EXPECT_TRUE(HasScenePoint(body, ex + 0.03f * c, ey - 0.03f * sn, 0.3102f));
    }
}

TEST_F(Robot, LiftRaisesTheSleeveOrTheShaft) {
    const float z = 0.15f;
    struct Span {
        float radius, h0, h1;  // h0 > h1: no such part
    };
    const Span atmSleeve{0.06f, 0.27f, 0.43f}, noShaft{0.02f, 1, 0};
    const struct {
        int style;  // IntParam[3]: VAC only when exactly 1
        Span base, wide, shaft;  // wide: the ATM sleeve or the VAC flange
    } cases[] = {
        {0, {0.05f, 0, 0.27f}, atmSleeve, noShaft},
        {1, {0.05f, 0, 0.27f}, {0.06f, 0.27f, 0.28f}, {0.02f, 0.28f, 0.43f}},
        {2, {0.05f, 0, 0.27f}, atmSleeve, noShaft},
    };
    for (const auto& k : cases) {
        ShapeParam s = Record();
        s.IntParam[3] = k.style;
        s.FloatParam[2] = z;
        const auto prims = Capture([&] { DrawRobot(s); });
        SCOPED_TRACE(::testing::Message() << "style " << k.style);
        const auto column = Part(prims, kBody, -kInf, z + 0.28f + 1e-5f);  // everything below the arms
        for (const Span& p : {k.base, k.wide, k.shaft}) {
            std::vector<FbVertex> rim;
            for (const auto& v : column)
                if (std::fabs(std::hypot(v.x, v.z) - p.radius) < 1e-4f) rim.push_back(v);
            if (p.h0 > p.h1) {
                EXPECT_TRUE(rim.empty()) << "radius " << p.radius;
                continue;
            }
            const Extent e = Measure(rim);
            EXPECT_NEAR(e.h0, p.h0, 1e-5f) << "radius " << p.radius;
            EXPECT_NEAR(e.h1, p.h1, 1e-5f) << "radius " << p.radius;
        }
        EXPECT_NEAR(Measure(Part(prims, kHandColor)).h0, z + 0.3103f, 1e-5f);  // the arms rise too
        EXPECT_NEAR(Measure(Part(prims, kBody)).h1, z + 0.3102f, 1e-5f);
    }
}

TEST_F(Robot, SecondArmOnlyWhenDualIsExactlyOne) {
    const float l = 0.12f, r1 = 0.5f, r2 = 1;
    const float w1 = 2 * l * std::sin(Rad(45)), w2 = 2 * l;
    struct Slot {
        float wrist, h;
    };
    const struct {
        int dual, wafer1, wafer2;
        std::vector<Slot> hands, wafers;
    } cases[] = {
        {1, 1, 1, {{w1, 0.3154f}, {w2, 0.3307f}}, {{w1, 0.3165f}, {w2, 0.3318f}}},
        {1, 2, 1, {{w1, 0.3154f}, {w2, 0.3307f}}, {{w2, 0.3318f}}},
        {1, 1, 0, {{w1, 0.3154f}, {w2, 0.3307f}}, {{w1, 0.3165f}}},
        {2, 1, 1, {{w1, 0.3103f}}, {{w1, 0.3115f}}},
        {0, 0, 1, {{w1, 0.3103f}}, {}},
    };
    for (const auto& k : cases) {
        ShapeParam s = Record();
        s.FloatParam[0] = r1;
        s.FloatParam[1] = r2;
        s.IntParam[0] = k.wafer1;
        s.IntParam[1] = k.wafer2;
        s.IntParam[2] = k.dual;
        const auto prims = Capture([&] { DrawRobot(s); });
        SCOPED_TRACE(::testing::Message() << "dual " << k.dual << " wafers " << k.wafer1 << k.wafer2);
        size_t seen = 0;
        for (const Slot& h : k.hands) {
            const auto vs = Slab(prims, kHandColor, h.h);
            const Extent e = Measure(vs);
            EXPECT_NEAR(e.cx(), 0, 1e-4f) << "hand at " << h.h;  // both hands on the axis
            EXPECT_NEAR(e.y0, h.wrist - 0.025f, 1e-4f) << "hand at " << h.h;
            seen += vs.size();
        }
        EXPECT_EQ(seen, Part(prims, kHandColor).size()) << "no other hand";
        seen = 0;
        for (const Slot& w : k.wafers) {
            const auto vs = Slab(prims, kWaferColor, w.h);
            EXPECT_NEAR(Measure(vs).cy(), w.wrist + 0.09f, 1e-4f) << "wafer at " << w.h;
            seen += vs.size();
        }
        EXPECT_EQ(seen, Part(prims, kWaferColor).size()) << "no other wafer";

        const auto body = Part(prims, kBody);
        const bool dual = k.dual == 1;
        const float dx = dual ? 0.03f : 0;
        const float c = std::cos(Rad(45)), sn = std::sin(Rad(45));
        EXPECT_TRUE(HasScenePoint(body, l / 2 * c + dx, l / 2 * sn, 0.3001f));  // first link moved aside
        // wrist plate top corner; second arm: both links' 0-degree rim samples, the wrist
        // disc's rim, the upper plate's top corner
        const struct {
            const char* what;
            float x, y, h;
        } parts[] = {
            {"wrist plate", 0.05f, w1 + 0.025f, 0.3153f},
            {"second arm first link", -0.03f, l + 0.03f, 0.2901f},  // a2 = 90
            {"second arm second link", -0.03f, w2 + 0.03f, 0.2952f},
            {"wrist disc", 0, w2, 0.3003f},
            {"lower plate", -0.005f, w2 - 0.025f, 0.3054f},
            {"riser", -0.065f, w2 + 0.025f, 0.3255f},
            {"upper plate", 0.025f, w2 + 0.025f, 0.3306f},
        };
        for (const auto& p : parts) EXPECT_EQ(HasScenePoint(body, p.x, p.y, p.h), dual) << p.what;
    }
}

TEST_F(Robot, TTurnsTheArmSetButNotTheBase) {
    for (float t : {90.0f, 30.0f}) {
        ShapeParam s = Record();
        s.FloatParam[0] = 1;  // wafer centre 0.33 along the arm's +y
        s.FloatParam[3] = t;
        s.IntParam[0] = 1;
        const auto prims = Capture([&] { DrawRobot(s); });
        SCOPED_TRACE(::testing::Message() << "T " << t);
        const Extent wafer = Measure(Part(prims, kWaferColor));
        EXPECT_NEAR(wafer.cx(), 0.33f * std::sin(Rad(t)), 1e-4f);
        EXPECT_NEAR(wafer.cy(), 0.33f * std::cos(Rad(t)), 1e-4f);
        // the 0-degree rim samples of base and sleeve stay on +x (30 is no multiple of 360/16)
        const auto body = Part(prims, kBody);
        EXPECT_TRUE(HasScenePoint(body, 0.05f, 0, 0));
        EXPECT_TRUE(HasScenePoint(body, 0.06f, 0, 0.12f));
    }
}

TEST_F(Robot, TravelIsAddedBeforeTurnAndScale) {
    const struct {
        float rotZ, scale;
    } cases[] = {{0, 1.3f}, {90, 1.3f}, {-30, 2}};
    for (const auto& k : cases) {
        ShapeParam s = Record();
        s.PosX = 1;
        s.PosY = -2;
        s.PosZ = 0.5f;
        s.RotZ = k.rotZ;
        s.FloatParam[0] = 1;
        s.FloatParam[2] = 0.1f;  // lift, scaled with the model
        s.FloatParam[4] = 0.5f;  // travel, not scaled
        s.FloatParam[9] = k.scale;
        s.IntParam[0] = 1;
        const auto prims = Capture([&] { DrawRobot(s); });
        SCOPED_TRACE(::testing::Message() << "RotZ " << k.rotZ << " scale " << k.scale);
        // A turn by a takes local (x, y) to (x cos a + y sin a, -x sin a + y cos a).
        const float ca = std::cos(Rad(k.rotZ)), sa = std::sin(Rad(k.rotZ));
        auto at = [&](float x, float y) {
            x *= k.scale, y *= k.scale;
            return std::pair{1.5f + x * ca + y * sa, -2 - x * sa + y * ca};
        };
        const Extent wafer = Measure(Part(prims, kWaferColor));
        const auto [wx, wy] = at(0, 0.33f);
        EXPECT_NEAR(wafer.cx(), wx, 1e-4f);
        EXPECT_NEAR(wafer.cy(), wy, 1e-4f);
        EXPECT_NEAR(wafer.h0, 0.5f + k.scale * (0.1f + 0.3115f), 1e-4f);
        const auto [bx, by] = at(0.05f, 0);  // base rim, 0-degree sample, on the floor
        EXPECT_TRUE(HasScenePoint(Part(prims, kBody), bx, by, 0.5f));
        EXPECT_NEAR(Measure(Part(prims, kBody)).h0, 0.5f, 1e-5f);
    }
}

}  // namespace
