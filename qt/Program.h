// The windowed program: the objects its entry point holds, in the order they must go.
// The form dies first, releasing its GL context while the view still exists; then the
// view; then the window around it; the timer host outlives the form's timers.
#pragma once

#include <memory>
#include <string>

#include "app/Tool.h"
#include "qt/GLView.h"
#include "qt/QtApplication.h"
#include "qt/QtTimerHost.h"

class MainWindow;
class QSocketNotifier;
class ScriptPlayer;

class Program {
public:
    // Needs a QApplication. The view may be given (one that keeps its frames for a
    // script); a plain one otherwise.
    explicit Program(std::unique_ptr<GLView> view = nullptr);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Initializes and creates the main form, whose window shows. False when an
    // exception escaped; it has been shown.
    bool Start();
    // The event loop, until the main form closes or a stop signal comes (io/Interrupt.h:
    // the loop ends at once, a recording under way removes what it wrote, no question is
    // asked). The exit code: 0, or 128 + the signal. An escaping exception is shown.
    int Run();
    // What a stop signal does to the window: ends the event loop with 128 + the signal.
    void Stop(int signal);

    QtApplication& Application() { return app_; }
    Tool* Core() const { return tool_.get(); }  // the tool core the window drives
    MainWindow* Window() const { return app_.MainForm(); }
    GLView* View() const { return view_.get(); }

    // Plays a script in the window (--script FILE, File > Play script...); one that is
    // playing stops first.
    void PlayScript(const std::string& file);
    ScriptPlayer* Player() const { return player_.get(); }

private:
    void DestroyTool();

    QtTimerHost timers_;
    std::unique_ptr<QSocketNotifier> stopSignals_;  // the stop signals' descriptor, watched
    std::unique_ptr<GLView> view_;
    QtApplication app_;
    std::unique_ptr<Tool> tool_;
    std::unique_ptr<ScriptPlayer> player_;  // goes before the form it plays on
};
