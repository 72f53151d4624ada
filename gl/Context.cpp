#include "gl/Context.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "gl/State.h"

Surface* GLCurrentSurface() { return GL().View; }

// With no context current every OpenGL call goes to a stub that does nothing, so a
// query that leaves its answer unwritten tells that none is.
bool GLIsCurrent() {
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    return mode != 0;
}

void GLInit(Surface* surface, TColor background) {
    if (!surface || !surface->CreateContext() || !surface->MakeCurrent()) return;
    GL().View = surface;
    GL().Setup = {};
    ResetCarried();
    ForgetSentLights();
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
    GLState& gl = GL();
    if (!gl.View || !gl.View->MakeCurrent()) return;
    const Vec3f c = ColorToVec3(background);
    glClearColor(c.r, c.g, c.b, 0.0f);
    gl.Setup.Background = background;
}

void GLResize(int width, int height, bool ortho) {
    GLState& gl = GL();
    if (!gl.View || !gl.View->MakeCurrent()) return;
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
    gl.Setup.Width = width;
    gl.Setup.Height = height;
    gl.Setup.Ortho = ortho;
    gl.Setup.Sized = true;
}

void GLRelease(Surface* surface) {
    GLState& gl = GL();
    if (!gl.View || surface != gl.View) return;
    gl.View->Release();
    gl.View->DestroyContext();
    gl.View = nullptr;
    gl.Setup = {};
}

const ContextSetup& GLSetup() { return GL().Setup; }

// Before its first resize the context has the identity projection; no frame is drawn
// then (the window resizes right after GLInit), so a setup without a size is left alone.
void GLRestoreSetup(const ContextSetup& s) {
    const ContextSetup& now = GL().Setup;
    if (s.Background != now.Background) GLSetBackColor(s.Background);
    if (s.Sized && (s.Width != now.Width || s.Height != now.Height || s.Ortho != now.Ortho || !now.Sized))
        GLResize(s.Width, s.Height, s.Ortho);
}
