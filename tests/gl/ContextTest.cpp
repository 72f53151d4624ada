// The rendering context on the off-screen surface: fixed state, clear colour and the
// projection read back from OpenGL.
#include <EGL/egl.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "gl/Context.h"
#include "gl/EglSurface.h"
#include "gl/State.h"

namespace {

using Matrix = std::array<float, 16>;  // column-major, as OpenGL gives it

// Reads from whatever context is current, so GLInit or MakeCurrent has to come first. Being
// column-major, m[0], m[5] and m[10] are the x, y and z scales, m[14] is the z offset and m[11]
// the factor that carries z into w.
Matrix Projection() {
    Matrix m{};
    glGetFloatv(GL_PROJECTION_MATRIX, m.data());
    return m;
}

// Each test gets its own surface. TearDown releases it while the member still exists, and it also
// runs after tests that have released already, so a second GLRelease has to be harmless.
struct OffScreen : ::testing::Test {
    EglSurface surface{598, 300};
    void TearDown() override { GLRelease(&surface); }
};

TEST_F(OffScreen, InitSetsTheFixedStateAndStaysCurrent) {
    GLInit(&surface, 0x000000);
    ASSERT_NE(GLCurrentSurface(), nullptr) << surface.Error();
    EXPECT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT);
    const struct {
        GLenum cap;
        bool on;
    } caps[] = {{GL_DEPTH_TEST, true},      {GL_LINE_SMOOTH, true}, {GL_BLEND, true},     {GL_LIGHTING, false},
                {GL_CULL_FACE, false},      {GL_TEXTURE_2D, false}, {GL_NORMALIZE, false}, {GL_COLOR_MATERIAL, false}};
    for (auto c : caps) EXPECT_EQ(glIsEnabled(c.cap) == GL_TRUE, c.on) << std::hex << c.cap;
    // v is reused for the queries below. Each equality check expects a value unlike the one before
    // it, so a query that left v untouched would fail.
    GLint v = 0;
    glGetIntegerv(GL_SHADE_MODEL, &v);
    EXPECT_EQ(v, GL_SMOOTH);
    glGetIntegerv(GL_DEPTH_FUNC, &v);
    EXPECT_EQ(v, GL_LESS);
    glGetIntegerv(GL_BLEND_SRC, &v);
    EXPECT_EQ(v, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &v);
    EXPECT_EQ(v, GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &v);
    EXPECT_EQ(v, GL_NICEST);
    glGetIntegerv(GL_DEPTH_BITS, &v);
    EXPECT_GE(v, 24);  // the depth test needs a real depth buffer
    GLfloat f = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &f);
    EXPECT_FLOAT_EQ(f, 1.0f);
    glGetFloatv(GL_LINE_WIDTH, &f);
    EXPECT_FLOAT_EQ(f, 1.0f);
}

TEST_F(OffScreen, BackColourIsBgrAndClearsWithAlphaZero) {
    GLInit(&surface, 0x0000FF);  // pure red as the controls hold it
    std::array<float, 4> c{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c.data());
    EXPECT_EQ(c, (std::array<float, 4>{1, 0, 0, 0}));
    glClear(GL_COLOR_BUFFER_BIT);
    surface.Present();
    const RgbaImage img = surface.ReadPixels();
    ASSERT_EQ(img.Width, 598);
    // The middle of the 598 by 300 image. Its zero alpha shows that the clear wrote alpha too, not
    // just the colour.
    const std::uint8_t* p = img.At(299, 150);
    EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{255, 0, 0, 0}));
    // Takes effect on the current context with no second GLInit.
    GLSetBackColor(0x804020);  // blue 0x80, green 0x40, red 0x20
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c.data());
    EXPECT_FLOAT_EQ(c[0], 0x20 / 255.0f);
    EXPECT_FLOAT_EQ(c[1], 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(c[2], 0x80 / 255.0f);
}

TEST_F(OffScreen, OrthoSpansTheAspectAcrossAndOneUpAndDown) {
    GLInit(&surface, 0);
    GLResize(598, 300, true);
    const Matrix m = Projection();
    // glOrtho(-a, a, -1, 1, -100, 100): x scale 1/a, y scale 1, z scale -2/200.
    EXPECT_NEAR(m[0], 300.0 / 598.0, 1e-6);
    EXPECT_NEAR(m[5], 1.0, 1e-6);
    EXPECT_NEAR(m[10], -0.01, 1e-6);
    EXPECT_NEAR(m[15], 1.0, 1e-6);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ((std::array<int, 4>{vp[0], vp[1], vp[2], vp[3]}), (std::array<int, 4>{0, 0, 598, 300}));
    // Resizing has to leave the modelview matrix selected, or later transforms would land on the
    // projection.
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_F(OffScreen, PerspectiveHasAFifteenDegreeVerticalField) {
    GLInit(&surface, 0);
    GLResize(598, 300, false);
    const Matrix m = Projection();
    // Half of the 15 degree field: 1 / tan(7.5) is about 7.596, and dividing by the aspect 1.993
    // gives an x scale of about 3.811.
    const double f = 1.0 / std::tan(7.5 * M_PI / 180.0);
    EXPECT_NEAR(m[5], f, 1e-4);
    EXPECT_NEAR(m[0], f / (598.0 / 300.0), 1e-4);
    EXPECT_NEAR(m[10], -(100.0 + 1.0) / (100.0 - 1.0), 1e-5);  // near 1, far 100
    EXPECT_NEAR(m[14], -2.0 * 100.0 * 1.0 / (100.0 - 1.0), 1e-4);
    // w becomes -z, which is what makes distant things smaller; the orthographic case keeps w at
    // 1.
    EXPECT_NEAR(m[11], -1.0, 1e-6);
}

TEST_F(OffScreen, ZeroHeightViewTakesHeightOne) {
    GLInit(&surface, 0);
    GLResize(598, 0, true);
    // With height 0 taken as 1 the aspect is 598 / 1, so the x scale is 1/598; a zero height would
    // have no finite aspect.
    EXPECT_NEAR(Projection()[0], 1.0 / 598.0, 1e-7);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OffScreen, CallsBeforeInitChangeNothing) {
    // A context made current by hand stands in for whatever is current; the library has none yet.
    ASSERT_TRUE(surface.CreateContext()) << surface.Error();
    ASSERT_TRUE(surface.MakeCurrent());
    // Known values that the two calls below would visibly change: an identity projection, and a
    // black clear colour with alpha 1 where GLSetBackColor would leave red with alpha 0.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    GLResize(598, 300, true);
    GLSetBackColor(0x0000FF);
    EXPECT_EQ(Projection(), (Matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    std::array<float, 4> c{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c.data());
    EXPECT_EQ(c, (std::array<float, 4>{0, 0, 0, 1}));
    GLRelease(&surface);  // nothing to release either
    EXPECT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT);
    // GLRelease left this context alone, so the test that created it destroys it.
    surface.DestroyContext();
}

TEST_F(OffScreen, ReleaseEndsTheContext) {
    GLInit(&surface, 0);
    GLRelease(&surface);
    EXPECT_EQ(GLCurrentSurface(), nullptr);
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    // Fails because the context itself is gone; one merely unbound could be made current again.
    EXPECT_FALSE(surface.MakeCurrent());
    GLResize(598, 300, true);  // after release: nothing happens, nothing breaks
}

// A second surface beside the first, with a record of its own: what is drawn into it
// stays in its record and its context, and the first's record and context are as they
// were, the first's context current again.
TEST(Records, ASecondSurfaceKeepsItsOwnAndLeavesTheFirstsAsTheyWere) {
    EglSurface first{64, 48};
    GLInit(&first, 0x102030);
    ASSERT_EQ(GLCurrentSurface(), &first) << first.Error();
    LightTable = {};
    GLResize(64, 48, false);
    SetLightColor(0, 0x0080FF, 0.5f, 0.8f);
    SetLightEnabled(0, true);
    SetColor(0x0000FF);
    SetLineWidth(2);
    const GLState before = GL();

    GLState second;
    {
        EglSurface other{32, 32};
        {
            const GLStateSwap use(second);
            EXPECT_EQ(GLCurrentSurface(), nullptr) << "a fresh record has no surface";
            EXPECT_FALSE(AnyLightEnabled());
            EXPECT_EQ(LightTableSends(), 0u);
            GLInit(&other, 0xFFFFFF);
            ASSERT_EQ(GLCurrentSurface(), &other) << other.Error();
            GLResize(32, 32, true);
            SetLightEnabled(1, true);
            SetColor(0x00FF00);
            SetLineWidth(5);
        }
        EXPECT_TRUE(GL() == before);
        EXPECT_EQ(second.View, &other);
        EXPECT_EQ(second.Setup, (ContextSetup{0xFFFFFF, 32, 32, true, true}));
        EXPECT_TRUE(second.Lights[1].Enabled && !second.Lights[0].Enabled);
        EXPECT_EQ(second.Carried.LineWidth, 5.0f);
        {
            const GLStateSwap again(second);  // the second context again, as it was left
            GLfloat width = 0;
            glGetFloatv(GL_LINE_WIDTH, &width);
            EXPECT_EQ(width, 5.0f);
            GLRelease(&other);
        }
        EXPECT_EQ(second.View, nullptr);
    }  // the other surface is gone; the first's context lives on

    ASSERT_TRUE(GLIsCurrent()) << "the first context is current again";
    std::array<float, 4> c{};
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    EXPECT_EQ(c, (std::array<float, 4>{1, 0, 0, 1}));
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 2.0f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0) && !glIsEnabled(GL_LIGHT1));
    EXPECT_NEAR(Projection()[11], -1.0, 1e-6) << "the perspective projection";
    glClear(GL_COLOR_BUFFER_BIT);
    first.Present();
    const RgbaImage img = first.ReadPixels();
    ASSERT_EQ(img.Width, 64);
    EXPECT_EQ(img.At(32, 24)[2], 0x10) << "cleared in the first's own clear colour";
    LightTable = {};
    GLRelease(&first);
}

// A frame drawn under a record kept from earlier: the context holds the clear colour,
// projection and lights of then and the values carried now, sent or only noted; afterwards the setup,
// lights and table of now come back, and what the frame carries on and its sends stay.
TEST(Records, AReplayDrawsUnderThenAndPutsNowBack) {
    EglSurface surface{64, 48};
    GLInit(&surface, 0x000000);
    ASSERT_EQ(GLCurrentSurface(), &surface) << surface.Error();
    LightTable = {};
    GLResize(64, 48, false);
    SetLightPos(0, 1, 2, 3, 1);
    SetLightEnabled(0, true);
    const GLState then = GL();

    GLSetBackColor(0x0000FF);
    GLResize(64, 48, true);
    glTranslatef(10, 0, 0);
    SetLightColor(0, 0xFFFFFF, 1, 1);  // sent again, under the new model-view
    surface.Release();
    SetColor(0x00FFFF);  // a frame walked with no context current: noted, never sent
    ASSERT_TRUE(surface.MakeCurrent());
    const GLState now = GL();
    auto lightX = [] {
        std::array<float, 4> p{};
        glGetLightfv(GL_LIGHT0, GL_POSITION, p.data());
        return p[0];
    };
    auto clearRed = [] {
        std::array<float, 4> c{};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, c.data());
        return c[0];
    };
    {
        const GLReplay under(then);
        EXPECT_TRUE(LightTable == then.Lights);
        EXPECT_EQ(clearRed(), 0.0f);
        EXPECT_NEAR(Projection()[11], -1.0, 1e-6) << "then's perspective";
        EXPECT_NEAR(lightX(), 1.0f, 1e-5) << "then's lights, under then's model-view";
        std::array<float, 4> c{};
        glGetFloatv(GL_CURRENT_COLOR, c.data());
        EXPECT_EQ(c, (std::array<float, 4>{1, 1, 0, 1})) << "the colour the frame walked noted";
        SetColor(0xFF0000);  // the frame's own drawing
        ApplyLights();
    }
    EXPECT_TRUE(LightTable == now.Lights);
    EXPECT_EQ(GL().Setup, now.Setup);
    EXPECT_EQ(clearRed(), 1.0f);
    EXPECT_NEAR(Projection()[11], 0.0, 1e-6) << "now's ortho";
    EXPECT_NEAR(lightX(), 11.0f, 1e-5) << "now's lights";
    EXPECT_EQ(GL().Carried.Color, (std::array<float, 4>{0, 0, 1, 1})) << "what the frame carries on stays";
    EXPECT_EQ(LightTableSends(), now.Sends + 1);

    surface.Release();  // a frame walked: no context, only the table is then's
    {
        const GLReplay under(then);
        EXPECT_TRUE(LightTable == then.Lights);
        EXPECT_EQ(GL().Setup, now.Setup);
    }
    EXPECT_TRUE(LightTable == now.Lights);
    LightTable = {};
    GLRelease(&surface);
}

}  // namespace
