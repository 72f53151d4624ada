#include "gl/Context.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {
Surface* gSurface = nullptr;  // set by GLInit, cleared by GLRelease
}

Surface* GLCurrentSurface() { return gSurface; }

void GLInit(Surface* surface, TColor background) {
    if (!surface || !surface->CreateContext() || !surface->MakeCurrent()) return;
    gSurface = surface;
    GLSetBackColor(background);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(1.0f);
}

void GLSetBackColor(TColor background) {
    if (!gSurface || !gSurface->MakeCurrent()) return;
    const Vec3f c = ColorToVec3(background);
    glClearColor(c.r, c.g, c.b, 0.0f);
}

void GLResize(int width, int height, bool ortho) {
    if (!gSurface || !gSurface->MakeCurrent()) return;
    // A view of height 0 would leave the aspect undefined: it is taken as height 1.
    const float aspect = static_cast<float>(static_cast<double>(width) / (height > 0 ? height : 1));
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (ortho) {
        glOrtho(-aspect, aspect, -1.0, 1.0, -100.0, 100.0);
    } else {
        gluPerspective(15.0, aspect, 1.0, 100.0);  // vertical field of view in degrees, near, far
    }
    glMatrixMode(GL_MODELVIEW);
}

void GLRelease(Surface* surface) {
    if (!gSurface || surface != gSurface) return;
    gSurface->Release();
    gSurface->DestroyContext();
    gSurface = nullptr;
}
