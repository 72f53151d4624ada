// The Wafers and Events panels as docks of the main window (hidden until asked for:
// View > Wafers panel, F9; View > Events panel, Shift+F9), the interlock line in its status
// bar, View > Interlock overlay and File > Export events.
#pragma once

#include <QObject>
#include <QString>
#include <string>

class Tool;
class MainWindow;
class QAction;
class QDockWidget;
class QWidget;
class WafersPanel;
class EventsPanel;
class InterlockLine;

// View > Interlock overlay: checkable, kept in step with the form's switch (Sync).
QAction* MakeOverlayAction(Tool& form, QObject* parent);
void SyncOverlayAction(QAction* action, const Tool& form);

// File > Export events: the event log into a file. ExportEventsTo writes without asking
// (empty on success, otherwise why, naming the file); ExportEvents asks for the file,
// and says what went wrong in a message box.
std::string ExportEventsTo(const Tool& form, const QString& path);
void ExportEvents(QWidget* parent, const Tool& form);

class TrackDocks : public QObject {
public:
    TrackDocks(MainWindow& window, Tool& form);  // a child of the window
    ~TrackDocks() override;

    void Detach();   // the form goes away: stop showing it
    void Refresh();  // the monitor has new answers

    WafersPanel* Wafers() const { return wafers_; }
    EventsPanel* Events() const { return events_; }
    InterlockLine* Line() const { return line_; }
    QAction* OverlayAction() const { return overlay_; }
    QDockWidget* WafersDock() const { return wafersDock_; }
    QDockWidget* EventsDock() const { return eventsDock_; }

private:
    Tool* form_;
    WafersPanel* wafers_;
    EventsPanel* events_;
    InterlockLine* line_;
    QAction* overlay_;
    QDockWidget *wafersDock_, *eventsDock_;
};

// The docks, menu items and status line for the main form's window; they let go of the
// form when the form is destroyed.
TrackDocks* AttachTracking(MainWindow& window, Tool& form);
