#include "qt/MainWindow.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <algorithm>

#include "app/Tool.h"
#include "qt/GLView.h"
#include "qt/Guard.h"
#include "qt/WindowControls.h"

namespace {
// The bottom panel is laid out tightly in fixed places: a small, narrow face keeps every
// caption inside its box.
constexpr int kFontPointSize = 8;
constexpr const char* kFontFamily = "DejaVu Sans Condensed";

// The form's client area: it tells its new size, and nothing else.
class ClientArea : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void(QSize)> OnResized;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (OnResized) OnResized(event->size());
    }
};
}  // namespace

MainWindow::MainWindow(Tool& tool, GLView* view)
    : form_(&tool.Form()), view_(view), client_(new ClientArea(this)), binder_(&tool.ViewPanel(), view) {
    TForm& form = tool.Form();
    TPanel* viewPanel = &tool.ViewPanel();
    QFont f = font();
    f.setFamily(kFontFamily);
    f.setPointSize(kFontPointSize);
    setFont(f);
    setCentralWidget(client_);
    static_cast<ClientArea*>(client_)->OnResized = [this](QSize s) { ClientResized(s); };

    file_ = menuBar()->addMenu(QStringLiteral("&File"));
    view_menu_ = menuBar()->addMenu(QStringLiteral("&View"));
    playback_ = menuBar()->addMenu(QStringLiteral("&Playback"));
    help_ = menuBar()->addMenu(QStringLiteral("&Help"));
    statusBar()->setSizeGripEnabled(true);

    setWindowTitle(QString::fromStdString(form.Caption()));
    binder_.SetScrollingPanel(&tool.BottomPanel());
    binder_.Bind(form, client_);
    controls_ = std::make_unique<WindowControls>(*this, tool, view);
    FitWindowToClient();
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
    controls_.reset();
    form_->Observer = nullptr;
    binder_.Unbind();
    if (view_) {
        view_->OnExpose = nullptr;
        view_->OnScaleChanged = nullptr;
    }
    form_ = nullptr;
}

// The window is the client area plus the menu and status bars; once it has been laid
// out, their share is what it measures. It never grows past the screen: what does not
// fit is reached through the panel's scroll bars (qt/WindowControls.cpp).
void MainWindow::FitWindowToClient() {
    if (!form_ || isFullScreen() || isMaximized()) return;
    const QSize wanted(form_->ClientWidth(), form_->ClientHeight());
    const QSize chrome = shown_ ? size() - client_->size()
                                : QSize(0, menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    QSize outer = wanted + chrome;
    if (QScreen* s = screen()) {
        const QSize frame = frameGeometry().size() - geometry().size();
        outer = outer.boundedTo(s->availableGeometry().size() - frame);
    }
    if (size() != outer) resize(outer);
}

void MainWindow::Mirror(Prop what) {
    switch (what) {
        case Prop::Bounds:
            if (client_->size() != QSize(form_->ClientWidth(), form_->ClientHeight())) FitWindowToClient();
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
    if (BeforeClosing) BeforeClosing();
    hide();
    Detach();
    if (OnClosed) OnClosed();
}

// The form's OnShow runs once, when the window first becomes visible; it may resize
// the window, which then maps at its final size.
void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FitWindowToClient();  // now with the bars' real heights
        // The view starts with the keys, so its shortcuts work at once (Space starts the
        // transfer, as a click on the focused "Anime Start" would).
        if (QWidget* view = client_->findChild<QWidget*>(QStringLiteral("Pnl_GL"))) view->setFocus();
    }
    if (form_) Guarded([&] { form_->Show(); });
}

void MainWindow::ClientResized(QSize s) {
    if (!form_) return;
    if (s.width() != form_->ClientWidth() || s.height() != form_->ClientHeight()) {
        Guarded([&] { form_->SetClientSize(s.width(), s.height()); });
    }
    if (controls_) controls_->ClientResized();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && form_) Guarded([&] { form_->SetActive(isActiveWindow()); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (form_ && !form_->Closed()) Guarded([&] { form_->Close(); });
}
