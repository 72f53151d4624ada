/*
 * Shows the tracking panels in a window of their own beside the main one, with its own menus and
 * status bar. AttachTracking creates the window, ties it to the form's OnDestroy and gives the
 * main window a key to bring it back. From then on the form's OnTracked drives Refresh, which
 * hands the news to the panels, the interlock line and the overlay switch. Closing only hides the
 * window; Detach ends the link and must come before the form is gone.
 */
#include "qt/TrackWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>

#include "app/Form1.h"
#include "qt/Guard.h"
#include "qt/TrackPanels.h"
#include "track/EventLog.h"

QAction* MakeOverlayAction(TForm1& form, QObject* parent) {
    auto* action = new QAction(QStringLiteral("Interlock &overlay"), parent);
    action->setObjectName(QStringLiteral("ViewInterlockOverlay"));
    action->setCheckable(true);
    action->setChecked(form.OverlayOn());
    action->setToolTip(QStringLiteral("Outline in red the valve or station a broken interlock names"));
    QObject::connect(action, &QAction::toggled, action, [&form](bool on) { Guarded([&] { form.SetOverlayOn(on); }); });
    return action;
}

// Called from each Refresh, so a switch changed elsewhere in the form shows in the menu; the
// blocker stops that from looking like a user's toggle.
void SyncOverlayAction(QAction* action, const TForm1& form) {
    const QSignalBlocker block(action);
    action->setChecked(form.OverlayOn());
}

std::string ExportEventsTo(const TForm1& form, const QString& path) {
    return track::SaveEvents(form.Tracking().Events(), path.toStdString());
}

void ExportEvents(QWidget* parent, const TForm1& form) {
    QString filter;
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Export events"), QStringLiteral("events.csv"),
                                                QStringLiteral("CSV (*.csv);;JSON Lines (*.jsonl)"), &filter);
    if (path.isEmpty()) return;  // cancelled
    if (track::EventFormatOf(path.toStdString()) == track::EventFormat::Unknown)
        path += filter.startsWith(QStringLiteral("JSON")) ? QStringLiteral(".jsonl") : QStringLiteral(".csv");
    // The path is final by this point, so the written format and any error text refer to the name
    // with its ending.
    const std::string error = ExportEventsTo(form, path);
    if (!error.empty())
        QMessageBox::warning(parent, QStringLiteral("Export events"),
                             QString::fromStdString(error) + QStringLiteral("\n\nChoose another name or folder."));
}

TrackWindow::TrackWindow(TForm1& form, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      form_(&form),
      wafers_(new WafersPanel(form)),
      events_(new EventsPanel(form)),
      line_(new InterlockLine(form)),
      overlay_(MakeOverlayAction(form, this)) {
    setObjectName(QStringLiteral("TrackWindow"));
    setWindowTitle(QStringLiteral("Kelvorin - wafers, interlocks and events"));

    auto* wafersDock = new QDockWidget(QStringLiteral("Wafers"), this);
    wafersDock->setObjectName(QStringLiteral("WafersDock"));
    wafersDock->setWidget(wafers_);
    addDockWidget(Qt::TopDockWidgetArea, wafersDock);
    auto* eventsDock = new QDockWidget(QStringLiteral("Events"), this);
    eventsDock->setObjectName(QStringLiteral("EventsDock"));
    eventsDock->setWidget(events_);
    addDockWidget(Qt::BottomDockWidgetArea, eventsDock);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exportAction = file->addAction(QStringLiteral("&Export events..."), this, [this] {
        // The menu item outlives the link to the form; after Detach choosing it does nothing.
        if (form_) ExportEvents(this, *form_);
    });
    exportAction->setObjectName(QStringLiteral("FileExportEvents"));
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->addAction(overlay_);
    view->addSeparator();
    view->addAction(wafersDock->toggleViewAction());
    view->addAction(eventsDock->toggleViewAction());

    statusBar()->addWidget(line_, 1);
    // The form now holds a pointer to this window inside the handler, which is why the destructor
    // calls Detach.
    form.OnTracked = [this] { Refresh(); };
    resize(640, 980);
}

TrackWindow::~TrackWindow() { Detach(); }

void TrackWindow::Detach() {
    if (!form_) return;
    form_->OnTracked = nullptr;
    form_ = nullptr;
    // The wafer map reads the form whenever it paints, and a hidden window is not painted.
    hide();
}

void TrackWindow::Refresh() {
    if (!form_) return;
    wafers_->Refresh();
    events_->Refresh();
    line_->Refresh();
    SyncOverlayAction(overlay_, *form_);
}

// Refusing the close keeps the object, its dock layout and its link to the form, so the window
// goes on being refreshed while hidden and is current when shown again.
void TrackWindow::closeEvent(QCloseEvent* e) {
    e->ignore();
    hide();
}

TrackWindow* AttachTracking(TForm1& form, QWidget* mainWindow) {
    auto* window = new TrackWindow(form, mainWindow);
    // The form tells its destruction through OnDestroy; the window lets go first.
    auto destroy = form.OnDestroy;
    // Detach writes to the form, so it has to run here, while the form still exists, and before
    // the earlier handler. If the window was deleted first, the QPointer is null and only the
    // earlier handler runs.
    form.OnDestroy = [w = QPointer<TrackWindow>(window), destroy](TObject* sender) {
        if (w) w->Detach();
        if (destroy) destroy(sender);
    };
    auto* again = new QShortcut(QKeySequence(Qt::Key_F9), mainWindow);
    // The tracking window is the connection's context, so the key stops calling the lambda once
    // that window is deleted. raise is needed for a window that is already shown but covered.
    QObject::connect(again, &QShortcut::activated, window, [window] {
        window->show();
        window->raise();
    });
    // Places the window 8 pixels to the right of the main window's frame, tops level: a frame from
    // x = 100 and 800 wide has its right edge at 899, so this one starts at 907.
    if (mainWindow) window->move(mainWindow->frameGeometry().topRight() + QPoint(8, 0));
    window->setAttribute(Qt::WA_ShowWithoutActivating);  // the main window keeps the focus it has
    window->show();
    return window;
}
