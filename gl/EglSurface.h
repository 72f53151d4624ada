// An off-screen surface: an EGL pbuffer on Mesa's surfaceless platform with the desktop
// OpenGL API. It needs no display and no X server.
#pragma once

#include <string>

#include "gl/ReadBack.h"
#include "gl/Surface.h"

class EglSurface : public Surface {
public:
    EglSurface(int width, int height);  // device pixels
    ~EglSurface() override;
    EglSurface(const EglSurface&) = delete;
    EglSurface& operator=(const EglSurface&) = delete;

    bool CreateContext() override;
    void DestroyContext() override;
    bool MakeCurrent() override;
    void Release() override;
    void Present() override;
    int Width() const override { return width_; }
    int Height() const override { return height_; }

    void Resize(int width, int height);  // a new pbuffer of that size; the context stays
    int FramesPresented() const { return frames_; }
    RgbaImage ReadPixels();              // the colour buffer as last presented
    const std::string& Error() const { return error_; }  // why CreateContext failed

private:
    bool MakeBuffer();
    void* display_ = nullptr;  // EGLDisplay
    void* config_ = nullptr;   // EGLConfig
    void* context_ = nullptr;  // EGLContext
    void* buffer_ = nullptr;   // EGLSurface
    int width_;
    int height_;
    int frames_ = 0;
    std::string error_;
};
