#include "qt/MainWindow.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QShowEvent>

#include "qt/GLView.h"
#include "qt/Guard.h"

namespace {
// The bottom panel is laid out tightly in fixed places: a small, narrow face keeps every
// caption inside its box.
constexpr int kFontPointSize = 8;
constexpr const char* kFontFamily = "DejaVu Sans Condensed";
}

MainWindow::MainWindow(TForm& form, TPanel* viewPanel, GLView* view)
    : form_(&form), view_(view), binder_(viewPanel, view) {
    QFont f = font();
    f.setFamily(kFontFamily);
    f.setPointSize(kFontPointSize);
    setFont(f);

    setWindowTitle(QString::fromStdString(form.Caption()));
    resize(form.ClientWidth(), form.ClientHeight());
    binder_.Bind(form, this);
    form.Observer = [this](TControl&, Prop what) { Mirror(what); };

    if (view) {
        view->OnExpose = [this] {
            if (form_) Guarded([&] { form_->Paint(); });
        };
        // The core sizes its viewport in device pixels: a new ratio is a new size.
        view->OnScaleChanged = [this, viewPanel] {
            if (form_ && viewPanel && viewPanel->OnResize) Guarded([&] { viewPanel->OnResize(viewPanel); });
        };
    }
}

MainWindow::~MainWindow() { Detach(); }

void MainWindow::Detach() {
    if (!form_) return;
    form_->Observer = nullptr;
    binder_.Unbind();
    if (view_) {
        view_->OnExpose = nullptr;
        view_->OnScaleChanged = nullptr;
    }
    form_ = nullptr;
}

void MainWindow::Mirror(Prop what) {
    switch (what) {
        case Prop::Bounds:
            if (size() != QSize(form_->ClientWidth(), form_->ClientHeight()))
                resize(form_->ClientWidth(), form_->ClientHeight());
            break;
        case Prop::Caption:
            setWindowTitle(QString::fromStdString(form_->Caption()));
            break;
        case Prop::Closed:
            // Close is called from inside a control's handler; the form must outlive it.
            if (!closeQueued_) {
                closeQueued_ = true;
                QMetaObject::invokeMethod(
                    this, [this] { FinishClose(); }, Qt::QueuedConnection);
            }
            break;
        default:
            break;
    }
}

void MainWindow::FinishClose() {
    hide();
    Detach();
    if (OnClosed) OnClosed();
}

// The form's OnShow runs once, when the window first becomes visible; it may resize
// the window, which then maps at its final size.
void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (form_) Guarded([&] { form_->Show(); });
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!form_) return;
    const QSize s = event->size();
    if (s.width() != form_->ClientWidth() || s.height() != form_->ClientHeight()) {
        Guarded([&] { form_->SetClientSize(s.width(), s.height()); });
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && form_) Guarded([&] { form_->SetActive(isActiveWindow()); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (form_ && !form_->Closed()) Guarded([&] { form_->Close(); });
}
