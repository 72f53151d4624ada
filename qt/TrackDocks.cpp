/*
 * Hangs the wafer and event panels, the interlock line and their menu items on the main window,
 * and keeps them in step with a form that may be destroyed before the window is. The form calls
 * back when its tracking has news, and Refresh passes that on to the panels, the line and the
 * overlay switch. AttachTracking is the way in: it builds the docks and chains itself into the
 * form's OnDestroy. After Detach the form pointer is null, and refreshing and exporting do
 * nothing.
 */
#include "qt/TrackDocks.h"

#include <QAction>
#include <QDockWidget>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSignalBlocker>
#include <QStatusBar>

#include "app/Tool.h"
#include "qt/ActionRecorder.h"
#include "qt/Guard.h"
#include "qt/MainWindow.h"
#include "qt/TrackPanels.h"
#include "qt/WindowControls.h"
#include "track/EventLog.h"

QAction* MakeOverlayAction(Tool& form, QObject* parent) {
    auto* action = new QAction(QStringLiteral("Interlock &overlay"), parent);
    action->setObjectName(QStringLiteral("ViewInterlockOverlay"));
    action->setCheckable(true);
    action->setChecked(form.OverlayOn());
    action->setToolTip(QStringLiteral("Outline in red the valve or station a broken interlock names"));
    // Connected after setChecked, so the starting state isn't sent back to the form. The form is
    // captured by reference, so it must be alive whenever the action is toggled.
    QObject::connect(action, &QAction::toggled, action, [&form](bool on) { Guarded([&] { form.SetOverlayOn(on); }); });
    return action;
}

void SyncOverlayAction(QAction* action, const Tool& form) {
    // Without the block, copying the form's state into the action would emit `toggled` and set the
    // form again.
    const QSignalBlocker block(action);
    action->setChecked(form.OverlayOn());
}

std::string ExportEventsTo(const Tool& form, const QString& path) {
    return track::SaveEvents(form.Tracking().Events(), path.toStdString());
}

void ExportEvents(QWidget* parent, const Tool& form) {
    QString filter;
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Export events"), QStringLiteral("events.csv"),
                                                QStringLiteral("CSV (*.csv);;JSON Lines (*.jsonl)"), &filter);
    if (path.isEmpty()) return;  // cancelled
    // A known ending that the user typed wins over the chosen filter. Otherwise the filter
    // decides: "log" under JSON Lines becomes "log.jsonl", under CSV "log.csv".
    if (track::EventFormatOf(path.toStdString()) == track::EventFormat::Unknown)
        path += filter.startsWith(QStringLiteral("JSON")) ? QStringLiteral(".jsonl") : QStringLiteral(".csv");
    const std::string error = ExportEventsTo(form, path);
    if (!error.empty())
        QMessageBox::warning(parent, QStringLiteral("Export events"),
                             QString::fromStdString(error) + QStringLiteral("\n\nChoose another name or folder."));
}

TrackDocks::TrackDocks(MainWindow& window, Tool& form)
    : QObject(&window),
      form_(&form),
      wafers_(new WafersPanel(form)),
      events_(new EventsPanel(form)),
      line_(new InterlockLine(form)),
      overlay_(MakeOverlayAction(form, this)),
      wafersDock_(new QDockWidget(QStringLiteral("Wafers"), &window)),
      eventsDock_(new QDockWidget(QStringLiteral("Events"), &window)) {
    setObjectName(QStringLiteral("TrackDocks"));
    // Hidden at first: the window opens as designed, and a panel shown takes its room
    // from the view.
    wafersDock_->setObjectName(QStringLiteral("WafersDock"));
    wafersDock_->setWidget(wafers_);
    window.addDockWidget(Qt::RightDockWidgetArea, wafersDock_);
    wafersDock_->hide();
    eventsDock_->setObjectName(QStringLiteral("EventsDock"));
    eventsDock_->setWidget(events_);
    window.addDockWidget(Qt::BottomDockWidgetArea, eventsDock_);
    eventsDock_->hide();

    QAction* exportAction = window.FileMenu()->addAction(QStringLiteral("&Export events..."), this, [this, &window] {
        // The menu item can outlive the form, hence the check.
        if (form_) ExportEvents(&window, *form_);
    });
    exportAction->setObjectName(QStringLiteral("FileExportEvents"));
    QMenu* view = window.ViewMenu();
    view->addSeparator();
    view->addAction(overlay_);
    // The switch is the user's action: a recording of actions writes it as its command.
    connect(overlay_, &QAction::triggered, this, [&window](bool on) {
        // `triggered` comes from the user's action and not from setChecked, so a refresh is never
        // recorded as a command. The controls may be absent, and then nothing is recorded.
        if (window.Controls()) window.Controls()->Recorder().Command(on ? "overlay on" : "overlay off");
    });
    QAction* wafers = wafersDock_->toggleViewAction();
    wafers->setText(QStringLiteral("&Wafers panel"));
    wafers->setShortcut(QKeySequence(Qt::Key_F9));
    view->addAction(wafers);
    QAction* events = eventsDock_->toggleViewAction();
    events->setText(QStringLiteral("&Events panel"));
    events->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F9));
    view->addAction(events);

    // Beside the step caption; cut rather than widen the window.
    line_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line_->setMinimumWidth(80);
    window.statusBar()->addWidget(line_, 1);
    // The callback holds `this`, so it must be taken out of the form before the docks die. Detach
    // does that.
    form.SetOnTracked([this] { Refresh(); });
}

TrackDocks::~TrackDocks() { Detach(); }

void TrackDocks::Detach() {
    // Reached from both the form's destruction and the destructor, in either order. The second
    // call finds null and returns, so the form isn't touched after it has gone.
    if (!form_) return;
    form_->SetOnTracked(nullptr);
    form_ = nullptr;
}

void TrackDocks::Refresh() {
    if (!form_) return;
    wafers_->Refresh();
    events_->Refresh();
    line_->Refresh();
    SyncOverlayAction(overlay_, *form_);
}

TrackDocks* AttachTracking(MainWindow& window, Tool& form) {
    auto* docks = new TrackDocks(window, form);
    // The form tells its destruction through OnDestroy; the docks let go first.
    auto destroy = form.Form().OnDestroy;
    form.Form().OnDestroy = [d = QPointer<TrackDocks>(docks), destroy](TObject* sender) {
        if (d) d->Detach();
        if (destroy) destroy(sender);
    };
    return docks;
}
