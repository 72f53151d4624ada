// Drawing captured through OpenGL's feedback mode on the off-screen context.
//
// The projection maps scene units one to one onto a 32-unit viewport, so positions come
// back as OpenGL received them (after the model-view matrix, which starts as identity):
// OpenGL (x, y, z), that is scene (x, height, y). Points must lie within +-16.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gl/EglSurface.h"
#include "gl/Lights.h"

struct FbVertex {
    float x, y, z;        // OpenGL axes: y is the scene height, z the scene y
    float r, g, b, a;     // colour as drawn (lit colour when lighting is on)
};

struct FbPrimitive {
    enum Kind { Point, Line, Polygon } kind;
    std::vector<FbVertex> v;
};

// One off-screen context for the test: current, identity matrices, no lighting, and an
// empty light table (all slots off), so feedback colours come back as drawn.
struct GlFixture : ::testing::Test {
    EglSurface surface{32, 32};

    void SetUp() override {
        LightTable = {};
        ASSERT_TRUE(surface.CreateContext()) << surface.Error();
        ASSERT_TRUE(surface.MakeCurrent());
        ResetState();
    }
    void TearDown() override {
        LightTable = {};
        surface.DestroyContext();
    }

    static void ResetState() {
        glViewport(0, 0, 32, 32);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-16, 16, -16, 16, -16, 16);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
    }

    static int ModelViewDepth() {
        GLint d = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &d);
        return d;
    }

    // Runs draw in feedback mode and returns what reached the rasteriser.
    // `floats`: room for what the drawing hands back. A test that captures thousands of
    // small drawings asks for little: a fresh 4 MB buffer each time is slow under the sanitizers.
    static std::vector<FbPrimitive> Capture(const std::function<void()>& draw, std::size_t floats = 1 << 20) {
        std::vector<GLfloat> buf(floats);
        glFeedbackBuffer(static_cast<GLsizei>(buf.size()), GL_3D_COLOR, buf.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint n = glRenderMode(GL_RENDER);
        EXPECT_GE(n, 0) << "feedback buffer overflow";
        std::vector<FbPrimitive> out;
        auto vertex = [&](GLint& i) {
            FbVertex v{};
            // window (0..32) back to the units sent; depth 0..1 back to -16..16 (glOrtho flips z)
            v.x = buf[i] - 16.0f;
            v.y = buf[i + 1] - 16.0f;
            v.z = -(buf[i + 2] * 32.0f - 16.0f);
            v.r = buf[i + 3];
            v.g = buf[i + 4];
            v.b = buf[i + 5];
            v.a = buf[i + 6];
            i += 7;
            return v;
        };
        for (GLint i = 0; i < n;) {
            const auto token = static_cast<GLint>(buf[i++]);
            if (token == GL_POINT_TOKEN) {
                out.push_back({FbPrimitive::Point, {vertex(i)}});
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                FbVertex a = vertex(i);
                FbVertex b = vertex(i);
                out.push_back({FbPrimitive::Line, {a, b}});
            } else if (token == GL_POLYGON_TOKEN) {
                const auto count = static_cast<GLint>(buf[i++]);
                FbPrimitive p{FbPrimitive::Polygon, {}};
                for (GLint k = 0; k < count; ++k) p.v.push_back(vertex(i));
                out.push_back(p);
            } else if (token == GL_PASS_THROUGH_TOKEN) {
                ++i;
            } else {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
        }
        return out;
    }

    // Every vertex of the captured primitives of one kind, in order.
    static std::vector<FbVertex> Vertices(const std::vector<FbPrimitive>& ps, FbPrimitive::Kind kind) {
        std::vector<FbVertex> out;
        for (const auto& p : ps)
            if (p.kind == kind) out.insert(out.end(), p.v.begin(), p.v.end());
        return out;
    }

    static int Count(const std::vector<FbPrimitive>& ps, FbPrimitive::Kind kind) {
        int n = 0;
        for (const auto& p : ps) n += p.kind == kind;
        return n;
    }
};

// True when some vertex lies within tol of scene point (x, y, h).
inline bool HasScenePoint(const std::vector<FbVertex>& vs, float x, float y, float h, float tol = 1e-4f) {
    for (const auto& v : vs)
        if (std::fabs(v.x - x) < tol && std::fabs(v.z - y) < tol && std::fabs(v.y - h) < tol) return true;
    return false;
}
