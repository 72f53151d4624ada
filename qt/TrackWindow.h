// Where the Wafers and Events panels and the interlock line live until the main window
// has a menu bar, docks and a status bar of its own: a companion window beside it, with
// the two panels as docks, File > Export events, View > Interlock overlay, and the
// interlock line in its status bar. Each of these is built by one function below so
// that it can move into the main window as it is.
#pragma once

#include <QMainWindow>
#include <QString>
#include <string>

class TForm1;
class QAction;
class QDockWidget;
class WafersPanel;
class EventsPanel;
class InterlockLine;

// View > Interlock overlay: checkable, kept in step with the form's switch (Sync).
QAction* MakeOverlayAction(TForm1& form, QObject* parent);
void SyncOverlayAction(QAction* action, const TForm1& form);

// File > Export events: the event log into a file. ExportEventsTo writes without asking
// (empty on success, otherwise why, naming the file); ExportEvents asks for the file,
// and says what went wrong in a message box.
std::string ExportEventsTo(const TForm1& form, const QString& path);
void ExportEvents(QWidget* parent, const TForm1& form);

class TrackWindow : public QMainWindow {
public:
    TrackWindow(TForm1& form, QWidget* parent = nullptr);
    ~TrackWindow() override;

    // The form goes away: stop showing it.
    void Detach();
    void Refresh();  // the monitor has new answers

    WafersPanel* Wafers() const { return wafers_; }
    EventsPanel* Events() const { return events_; }
    InterlockLine* Line() const { return line_; }
    QAction* OverlayAction() const { return overlay_; }

protected:
    void closeEvent(QCloseEvent* e) override;  // hides; F9 in the main window brings it back

private:
    TForm1* form_;
    WafersPanel* wafers_;
    EventsPanel* events_;
    InterlockLine* line_;
    QAction* overlay_;
};

// The companion window for the main form, shown beside its window, and F9 on that window
// to show it again. It is owned by the main window and lets go of the form when the form
// is destroyed.
TrackWindow* AttachTracking(TForm1& form, QWidget* mainWindow);
