/*
 * Connects the tool's form to Qt's widgets and dialogs. StartTool has to create the form before
 * MainWindow wraps it, then sends the form's colour questions and its closing through that window.
 * Error boxes take the window as parent, or none before it exists.
 */
#include "qt/QtApplication.h"

#include <QApplication>
#include <QColorDialog>
#include <QMessageBox>

#include "app/Tool.h"
#include "qt/Colors.h"
#include "qt/GLView.h"
#include "qt/Guard.h"
#include "qt/MainWindow.h"
#include "qt/TrackDocks.h"

namespace {

bool AskColor(TColorDialog& dialog, QWidget* parent) {
    const QColor chosen = QColorDialog::getColor(ToQColor(dialog.Color), parent);
    if (!chosen.isValid()) return false;  // cancelled
    dialog.Color = FromQColor(chosen);
    return true;
}

}  // namespace

QtApplication::QtApplication(GLView* view) : view_(view) {
    ShowError = [this](const std::string& message) {
        QMessageBox::critical(window_.get(), QStringLiteral("Kelvorin"), QString::fromStdString(message));
    };
    SetExceptionReporter([this](const std::exception& e) { HandleException(e); });
}

// The reporter captures this object, so it is cleared before anything else goes.
QtApplication::~QtApplication() {
    SetExceptionReporter(nullptr);
    window_.reset();
}

void QtApplication::Run() { QApplication::exec(); }

// The program has one tool; its window is the main window.
void QtApplication::StartTool(Tool& tool) {
    // A second call changes nothing: the first tool keeps its window.
    if (window_) return;
    CreateForm(tool.Form());
    window_ = std::make_unique<MainWindow>(tool, view_);
    tool.ColorDialog().Answer = [w = window_.get()](TColorDialog& d) { return AskColor(d, w); };
    window_->OnClosed = [this] {
        if (OnMainFormClosed) OnMainFormClosed();
    };
    window_->show();
    // Comes last, on a window already shown.
    AttachTracking(*window_, tool);  // the Wafers and Events panels, the interlock line
}
