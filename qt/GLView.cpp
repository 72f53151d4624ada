#include "qt/GLView.h"

#include <QExposeEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QWheelEvent>
#include <cmath>

#include "gl/ReadBack.h"
#include "script/Script.h"

GLView::GLView() {
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(ViewFormat());
    connect(this, &QWindow::screenChanged, this, [this] {
        if (OnScaleChanged) OnScaleChanged();
    });
}

GLView::~GLView() { DestroyContext(); }

QSurfaceFormat GLView::ViewFormat() {
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    f.setRedBufferSize(8);
    f.setGreenBufferSize(8);
    f.setBlueBufferSize(8);
    f.setAlphaBufferSize(0);  // an opaque view: a compositor must never show the desktop through it
    f.setDepthBufferSize(24);
    return f;
}

// The form asks for its context before the main window exists. The native window is
// made first, on its own (embedding it later only reparents it), so that the context
// takes the format the window actually got.
bool GLView::CreateContext() {
    if (context_) return true;
    if (!handle()) create();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format());
    if (!context->create()) return false;
    auto offscreen = std::make_unique<QOffscreenSurface>(screen());
    offscreen->setFormat(context->format());
    offscreen->create();
    if (!offscreen->isValid()) return false;
    context_ = std::move(context);
    offscreen_ = std::move(offscreen);
    return true;
}

void GLView::DestroyContext() {
    if (!context_) return;
    context_->doneCurrent();
    context_.reset();
    offscreen_.reset();
}

// While the view is off screen the context is bound to a small off-screen surface:
// such frames go nowhere anyway, and binding the window anew once it shows makes
// the driver take the window's size then. (Mesa's software renderer otherwise keeps
// the size the window had at its first bind until a buffer swap, so the first frame
// on screen would cover only part of the view.)
bool GLView::MakeCurrent() {
    if (!context_) return false;
    return context_->makeCurrent(isExposed() ? static_cast<QSurface*>(this) : offscreen_.get());
}

void GLView::Release() {
    if (context_) context_->doneCurrent();
}

// A window that is not on screen has nothing to swap to; the expose that brings it
// on screen asks for a frame again.
void GLView::Present() {
    if (!context_ || context_->surface() != this || !isExposed()) return;
    if (KeepFrames || keepNext_) frame_ = ReadFrameBuffer(Width(), Height());
    keepNext_ = false;
    context_->swapBuffers(this);
    ++framesPresented_;
}

bool GLView::LastFrame(RgbaImage& frame, std::string& error) const {
    if (frame_.Pixels.empty()) {
        error = "the view has not shown a frame yet";
        return false;
    }
    if (frame_.Width != Width() || frame_.Height != Height()) {
        error = kNoFrameAtViewSize;
        return false;
    }
    frame = frame_;
    return true;
}

int GLView::Width() const { return static_cast<int>(std::lround(width() * devicePixelRatio())); }
int GLView::Height() const { return static_cast<int>(std::lround(height() * devicePixelRatio())); }
double GLView::DevicePixelRatio() const { return devicePixelRatio(); }

bool GLView::event(QEvent* event) {
    if (event->type() == QEvent::UpdateRequest) {
        if (OnUpdateRequest) OnUpdateRequest();
        return true;
    }
    return QWindow::event(event);
}

void GLView::exposeEvent(QExposeEvent*) {
    if (isExposed() && OnExpose) OnExpose();
}

// While a button is held the view keeps the mouse, so a drag that leaves the view
// still ends with a release here.
void GLView::mousePressEvent(QMouseEvent* event) {
    TMouseButton button;
    if (!ToMouseButton(event->button(), button)) return;
    setMouseGrabEnabled(true);
    const QPoint p = event->position().toPoint();
    if (OnMouseDown) OnMouseDown(button, ToShiftState(event->modifiers()), p.x(), p.y());
}

void GLView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (OnMouseMove) OnMouseMove(ToShiftState(event->modifiers()), p.x(), p.y());
}

void GLView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton) setMouseGrabEnabled(false);
    TMouseButton button;
    if (!ToMouseButton(event->button(), button)) return;
    const QPoint p = event->position().toPoint();
    if (OnMouseUp) OnMouseUp(button, ToShiftState(event->modifiers()), p.x(), p.y());
}

// A wheel turns in eighths of a degree, 15 degrees a notch; a touchpad sends parts of a
// notch, which add up.
void GLView::wheelEvent(QWheelEvent* event) {
    wheelEighths_ += event->angleDelta().y();
    const int notches = wheelEighths_ / 120;
    wheelEighths_ %= 120;
    if (notches != 0 && OnWheel) OnWheel(notches);
    event->accept();
}

void GLView::keyPressEvent(QKeyEvent* event) {
    if (OnKey && OnKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QWindow::keyPressEvent(event);
}

bool ToMouseButton(Qt::MouseButton button, TMouseButton& out) {
    switch (button) {
        case Qt::LeftButton:
            out = TMouseButton::mbLeft;
            return true;
        case Qt::RightButton:
            out = TMouseButton::mbRight;
            return true;
        case Qt::MiddleButton:
            out = TMouseButton::mbMiddle;
            return true;
        default:
            return false;
    }
}

TShiftState ToShiftState(Qt::KeyboardModifiers m) {
    return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier), m.testFlag(Qt::AltModifier)};
}
