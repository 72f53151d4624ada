// A main window drawing whole frames on a 598 x 300 off-screen surface, in the compact
// layout the show event leaves, with what a picture test needs: the last frame's pixels
// and the window position of a scene point under the matrices that frame was drawn with.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/Form1.h"
#include "gl/EglSurface.h"

struct FrameFixture : ::testing::Test {
    EglSurface surface{598, 300};
    std::unique_ptr<Tool> tool;
    TForm1* form = nullptr;  // the tool's panel
    RgbaImage image;  // the last frame drawn by Draw()

    void SetUp() override {
        FormEnvironment env;
        env.View = &surface;
        tool = std::make_unique<Tool>(env);
        form = &tool->Panel();
        form->OnCreate(form);
        ASSERT_TRUE(surface.MakeCurrent()) << surface.Error();
        form->OnShow(form);  // the compact layout: the view is 598 x 300
        ASSERT_EQ(form->State.ViewHeight, 300u);
    }
    void TearDown() override { tool.reset();
        form = nullptr; }

    void LightsOff() {
        form->Chk_Light1->SetChecked(false);
        form->Chk_Light2->SetChecked(false);
    }
    void Draw() {
        form->DrawScene();
        image = surface.ReadPixels();
    }

    // OpenGL window coordinates (origin bottom left) of scene point (x, y, h).
    bool ToWindow(float x, float y, float h, GLdouble& wx, GLdouble& wy, GLdouble& wz) {
        surface.MakeCurrent();
        GLdouble mv[16], pr[16];
        GLint vp[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        glGetDoublev(GL_PROJECTION_MATRIX, pr);
        glGetIntegerv(GL_VIEWPORT, vp);
        return gluProject(x, h, y, mv, pr, vp, &wx, &wy, &wz) == GL_TRUE;
    }
};
