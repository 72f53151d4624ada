// A drawing surface: somewhere an OpenGL context lives and frames are presented.
// Two kinds exist: the Qt view window and an off-screen EGL pbuffer.
#pragma once

class Surface {
public:
    virtual ~Surface() = default;
    virtual bool CreateContext() = 0;   // double-buffered RGBA, 24-bit depth, compatibility profile
    virtual void DestroyContext() = 0;
    virtual bool MakeCurrent() = 0;     // false when there is no context
    virtual void Release() = 0;         // the context stops being current
    virtual void Present() = 0;         // swap buffers (or finish, off screen)
    virtual int Width() const = 0;      // device pixels
    virtual int Height() const = 0;     // device pixels
    virtual double DevicePixelRatio() const { return 1.0; }  // device pixels per logical pixel
};
