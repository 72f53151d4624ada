// The 3D view: a native window with its own OpenGL context, the Surface the form
// draws on. It is embedded in the main window as the widget of the view panel and
// reports exposure and the mouse through plain callbacks.
#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>
#include <functional>
#include <memory>

#include "gl/Surface.h"
#include "ui/Controls.h"

class GLView : public QWindow, public Surface {
public:
    GLView();
    ~GLView() override;

    // Double-buffered RGBA 8-8-8-8, 24-bit depth, compatibility profile: the scene is
    // drawn in immediate mode with GLU.
    static QSurfaceFormat ViewFormat();

    bool CreateContext() override;
    void DestroyContext() override;
    bool MakeCurrent() override;
    void Release() override;
    void Present() override;
    int Width() const override;   // device pixels
    int Height() const override;  // device pixels
    double DevicePixelRatio() const override;

    bool HasContext() const { return context_ != nullptr; }
    int FramesPresented() const { return framesPresented_; }  // buffer swaps on screen

    // Mouse positions are in logical pixels, relative to the view.
    std::function<void()> OnExpose;        // the view became visible or needs its picture again
    std::function<void()> OnScaleChanged;  // moved to a screen with another pixel ratio
    std::function<void()> OnUpdateRequest;  // the update asked for with requestUpdate is due (once a display refresh)
    std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseDown;
    std::function<void(TShiftState, int x, int y)> OnMouseMove;
    std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseUp;

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> offscreen_;  // bound while the view is off screen
    int framesPresented_ = 0;
};

// Qt's mouse buttons and modifiers as the controls know them; false for other buttons.
bool ToMouseButton(Qt::MouseButton button, TMouseButton& out);
TShiftState ToShiftState(Qt::KeyboardModifiers modifiers);
