/*
 * Joins the application core to Qt's windows and dialogs. Errors and exceptions reported by
 * guarded handlers meet in one message box, and the first form created gets the main window.
 * Closing travels from the window's OnClosed to OnMainFormClosed, which is looked up at that
 * moment and so may be set after construction.
 */
#include "qt/QtApplication.h"

#include <QApplication>
#include <QColorDialog>
#include <QMessageBox>

#include "app/Form1.h"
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

QtApplication::~QtApplication() {
    // The reporter captures this, so it goes first; ReportException falls back to stderr while the
    // window is destroyed.
    SetExceptionReporter(nullptr);
    window_.reset();
}

void QtApplication::Run() { QApplication::exec(); }

// The program has one form; the first one created is the main window.
void QtApplication::FormCreated(TForm& form) {
    if (window_) return;
    auto* form1 = dynamic_cast<TForm1*>(&form);
    window_ = std::make_unique<MainWindow>(form, form1 ? form1->Pnl_GL : nullptr, view_);
    if (form1) form1->ColorDialog1->Answer = [w = window_.get()](TColorDialog& d) { return AskColor(d, w); };
    window_->OnClosed = [this] {
        if (OnMainFormClosed) OnMainFormClosed();
    };
    // The handlers above are set beforehand because show() already runs the form's Show, through
    // the window's showEvent.
    window_->show();
    if (form1) AttachTracking(*window_, *form1);  // the Wafers and Events panels, the interlock line
}
