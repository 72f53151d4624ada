/*
 * Renders off screen by pairing a desktop OpenGL context with an EGL pbuffer that takes the place
 * of a window. CreateContext goes through display, configuration, context and pbuffer in that
 * order, and a null handle marks what has not been made. MakeCurrent must come before drawing, and
 * Present then waits for the frame to complete. Resize swaps the pbuffer under the same context,
 * so textures and other GL objects survive it.
 */
#include "gl/EglSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

// Sizes are clamped to at least 1, so 0 x -5 becomes 1 x 1. No EGL call happens until
// CreateContext.
EglSurface::EglSurface(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {}

EglSurface::~EglSurface() { DestroyContext(); }

bool EglSurface::CreateContext() {
    if (context_) return true;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay dpy = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                                        : EGL_NO_DISPLAY;
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, nullptr, nullptr)) {
        error_ = "no EGL display on the surfaceless platform";
        return false;
    }
    // Stored only after initialisation succeeds: DestroyContext does nothing while this is null,
    // and the failure paths below rely on it to clean up.
    display_ = dpy;
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                    EGL_DEPTH_SIZE, 24, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, hence the count test. The API must be bound
    // before eglCreateContext, as EGL's default is OpenGL ES.
    if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count < 1 || !eglBindAPI(EGL_OPENGL_API)) {
        error_ = "no EGL configuration with RGBA, 24-bit depth and desktop OpenGL";
        DestroyContext();
        return false;
    }
    config_ = config;
    // No version or profile asked: Mesa then gives a compatibility context, where
    // immediate mode and GLU work.
    context_ = eglCreateContext(dpy, config, EGL_NO_CONTEXT, nullptr);
    if (context_ == EGL_NO_CONTEXT) {
        context_ = nullptr;
        error_ = "eglCreateContext failed";
        DestroyContext();
        return false;
    }
    if (!MakeBuffer()) {
        DestroyContext();
        return false;
    }
    return true;
}

bool EglSurface::MakeBuffer() {
    const EGLint attribs[] = {EGL_WIDTH, width_, EGL_HEIGHT, height_, EGL_NONE};
    buffer_ = eglCreatePbufferSurface(display_, config_, attribs);
    if (buffer_ == EGL_NO_SURFACE) {
        buffer_ = nullptr;
        error_ = "eglCreatePbufferSurface failed";
        return false;
    }
    return true;
}

// Every surface of the program gets the same display (EGL gives one per platform), so
// it stays initialised: terminating it would end the other surfaces' contexts too. For
// the same reason a context of another surface that is current stays current.
void EglSurface::DestroyContext() {
    if (!display_) return;
    // EGL puts off destroying a context that is still current, so it is unbound first.
    if (context_ && eglGetCurrentContext() == context_)
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (buffer_) eglDestroySurface(display_, buffer_);
    if (context_) eglDestroyContext(display_, context_);
    buffer_ = context_ = config_ = display_ = nullptr;
}

bool EglSurface::MakeCurrent() {
    return context_ && eglMakeCurrent(display_, buffer_, buffer_, context_);
}

void EglSurface::Release() {
    if (display_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void EglSurface::Present() {
    // glFinish acts on whichever context is current, so this surface's must be current here.
    if (!context_) return;
    glFinish();  // a pbuffer has one buffer: presenting means the frame is complete
    ++frames_;
}

void EglSurface::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // Compared after clamping, so asking for 0 x 0 on a 1 x 1 surface changes nothing.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    // Without a context the new size is just stored, and CreateContext later makes its pbuffer
    // from it.
    if (!context_) return;
    // Read before the unbind below, after which it would always be false.
    const bool wasCurrent = eglGetCurrentContext() == context_;
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(display_, buffer_);
    buffer_ = nullptr;
    if (MakeBuffer() && wasCurrent) MakeCurrent();
}

// Leaves this surface's context current, and gives an empty image when it cannot be made so.
RgbaImage EglSurface::ReadPixels() {
    if (!MakeCurrent()) return {};
    return ReadFrameBuffer(width_, height_);
}
