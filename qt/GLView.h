// The 3D view: a native window with its own OpenGL context, the Surface the form
// draws on. It is embedded in the main window as the widget of the view panel and
// reports exposure, the mouse, the wheel and keys through plain callbacks. It can keep
// a copy of the frames it presents, for pictures of the view (after the swap the back
// buffer holds nothing defined): of every frame for a script's `snapshot`, or of the
// next one only, for a picture the user asks for.
#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>
#include <functional>
#include <memory>

#include "gl/EglSurface.h"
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
    // The last frame kept, at device pixels; false and why when there is none of the
    // view's present size.
    bool LastFrame(RgbaImage& frame, std::string& error) const;
    // Reading a frame back costs about as much as a small frame: it is done only when asked.
    bool KeepFrames = false;                 // every frame presented
    void KeepNextFrame() { keepNext_ = true; }  // the next one only

    // Mouse positions are in logical pixels, relative to the view.
    std::function<void()> OnExpose;        // the view became visible or needs its picture again
    std::function<void()> OnScaleChanged;  // moved to a screen with another pixel ratio
    std::function<void()> OnUpdateRequest;  // the update asked for with requestUpdate is due (once a display refresh)
    std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseDown;
    std::function<void(TShiftState, int x, int y)> OnMouseMove;
    std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseUp;
    std::function<void(int notches)> OnWheel;  // whole notches, + away from the user
    // A key pressed while the view has the focus; true when it was used.
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> OnKey;

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> offscreen_;  // bound while the view is off screen
    int framesPresented_ = 0;
    RgbaImage frame_;     // the last one kept
    bool keepNext_ = false;
    int wheelEighths_ = 0;  // of a degree turned and not yet a whole notch (15 degrees)
};

// Qt's mouse buttons and modifiers as the controls know them; false for other buttons.
bool ToMouseButton(Qt::MouseButton button, TMouseButton& out);
TShiftState ToShiftState(Qt::KeyboardModifiers modifiers);
