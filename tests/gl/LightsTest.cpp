// The light table as OpenGL receives it, and the fill and outline colours it implies.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "gl/Lights.h"
#include "gl/Shape.h"
#include "tests/gl/Feedback.h"

namespace {

using Vec4 = std::array<float, 4>;

Vec4 LightVec(int slot, GLenum what) {
    Vec4 v{};
    glGetLightfv(GL_LIGHT0 + slot, what, v.data());
    return v;
}

void ExpectNear(const Vec4& got, const Vec4& want, const char* what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << what << "[" << i << "]";
}

using Lights = GlFixture;  // starts and ends with every light off

TEST_F(Lights, ColourLevelsAndPositionReachOpenGl) {
    SetLightColor(0, 0x0080FF, 0.5f, 0.8f);  // orange: red 1, green 128/255
    SetLightPos(0, 1.0f, 2.0f, 3.0f, 1.0f);
    SetLightEnabled(0, true);
    const float g = 128.0f / 255.0f;
    ExpectNear(LightVec(0, GL_SPECULAR), {1, g, 0, 1}, "specular");
    ExpectNear(LightVec(0, GL_DIFFUSE), {0.8f, g * 0.8f, 0, 1}, "diffuse");
    // ambient = colour x diffuse x ambient, not the ambient level alone
    ExpectNear(LightVec(0, GL_AMBIENT), {0.4f, g * 0.4f, 0, 1}, "ambient");
    // scene y and z exchanged; identity model-view, so the eye position is as sent
    ExpectNear(LightVec(0, GL_POSITION), {1, 3, 2, 1}, "position");
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
}

TEST_F(Lights, NoDiffuseMeansNoAmbientEither) {
    SetLightColor(1, 0xFFFFFF, 1.0f, 0.0f);
    SetLightEnabled(1, true);
    ExpectNear(LightVec(1, GL_AMBIENT), {0, 0, 0, 1}, "ambient");
}

TEST_F(Lights, PositionIsTakenUnderTheCurrentModelView) {
    SetLightEnabled(0, true);
    glTranslatef(10, 0, 0);
    SetLightPos(0, 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(LightVec(0, GL_POSITION)[0], 11.0f, 1e-5);
}

TEST_F(Lights, SlotsOutsideTheTableChangeAndSendNothing) {
    for (int slot : {-1, 8}) {
        const LightTableT before = LightTable;
        glDisable(GL_LIGHTING);
        SetLightEnabled(slot, true);
        SetLightPos(slot, 1, 2, 3, 1);
        SetLightColor(slot, 0xFFFFFF, 1, 1);
        SetLightSpot(slot, true, 0, -1, 0, 20, 2);
        EXPECT_EQ(0, std::memcmp(&before, &LightTable, sizeof before)) << slot;
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING)) << slot;
    }
}

TEST_F(Lights, SpotAloneIsNotSentUntilTheNextApply) {
    SetLightEnabled(2, true);
    SetLightSpot(2, true, 0.0f, -1.0f, 0.0f, 20.0f, 2.0f);
    EXPECT_TRUE(LightTable[2].Spot);
    GLfloat cutoff = 0;
    glGetLightfv(GL_LIGHT2, GL_SPOT_CUTOFF, &cutoff);
    EXPECT_FLOAT_EQ(cutoff, 180.0f);  // OpenGL's default: no spot yet
    ApplyLights();
    glGetLightfv(GL_LIGHT2, GL_SPOT_CUTOFF, &cutoff);
    EXPECT_FLOAT_EQ(cutoff, 20.0f);
    Vec4 dir{};
    glGetLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, dir.data());
    EXPECT_FLOAT_EQ(dir[1], -1.0f);  // sent as stored, already in OpenGL axes
}

TEST_F(Lights, AllOffSwitchesLightingOff) {
    SetLightEnabled(3, true);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING) && glIsEnabled(GL_LIGHT3));
    SetLightEnabled(3, false);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
    EXPECT_FALSE(AnyLightEnabled());
}

TEST_F(Lights, ShapeColourPlainWhenUnlitMaterialWhenLit) {
    ShapeParam s;
    InitShapes(&s, 1);
    s.FillColor = 0x0000FF;  // red
    s.FrameColor = 0x00FF00;
    s.Alpha = 0.5f;
    Vec4 c{};
    // Unlit: a fill with Alpha 0.5 is still opaque, in the plain fill colour.
    SetShapeColor(false, s);
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    ExpectNear(c, {1, 0, 0, 1}, "plain fill");
    SetShapeColor(true, s);
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    ExpectNear(c, {0, 1, 0, 1}, "plain outline");
    // Lit: the fill carries Alpha through the material, the outline stays opaque.
    SetLightEnabled(0, true);
    SetShapeColor(false, s);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, c.data());
    ExpectNear(c, {1, 0, 0, 0.5f}, "material fill");
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, c.data());
    ExpectNear(c, {1, 0, 0, 0.5f}, "material fill, back");
    SetShapeColor(true, s);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, c.data());
    ExpectNear(c, {0, 1, 0, 1}, "material outline");
}

// Inside a hold the setters only store; the outermost hold sends the table once as it
// closes, leaving OpenGL as the setters one by one would have.
TEST_F(Lights, HoldSendsTheTableOnceAsItCloses) {
    struct Case {
        int nested;  // holds opened inside the outer one
        std::uint64_t sendsInside, sendsAfter;
    };
    const Case cases[] = {{0, 0, 1}, {2, 0, 1}};
    const float g = 128.0f / 255.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "nested " << c.nested);
        LightTable = {};
        ApplyLights();  // every light off
        const std::uint64_t start = LightTableSends();
        {
            const LightSendHold outer;
            std::vector<std::unique_ptr<LightSendHold>> inner;
            for (int i = 0; i < c.nested; ++i) inner.push_back(std::make_unique<LightSendHold>());
            SetLightColor(0, 0x0080FF, 0.5f, 0.8f);
            SetLightPos(0, 1.0f, 2.0f, 3.0f, 1.0f);
            SetLightEnabled(0, true);
            inner.clear();
            EXPECT_EQ(LightTableSends() - start, c.sendsInside);
            EXPECT_FALSE(glIsEnabled(GL_LIGHTING)) << "nothing sent yet";
        }
        EXPECT_EQ(LightTableSends() - start, c.sendsAfter);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING) && glIsEnabled(GL_LIGHT0));
        ExpectNear(LightVec(0, GL_DIFFUSE), {0.8f, g * 0.8f, 0, 1}, "diffuse");
        ExpectNear(LightVec(0, GL_POSITION), {1, 3, 2, 1}, "position");
        const std::uint64_t idle = LightTableSends();
        { const LightSendHold unused; }
        EXPECT_EQ(LightTableSends(), idle) << "a hold no setter ran in sends nothing";
    }
}

TEST(ColorToVec3, LowByteIsRed) {
    const Vec3f c = ColorToVec3(0x0080FF);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    const Vec3f top = ColorToVec3(0xFF000000);  // the top byte is ignored
    EXPECT_EQ(top.r + top.g + top.b, 0.0f);
}

}  // namespace
