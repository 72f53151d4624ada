// The main window: a top-level window around a form. Its central widget is the form's
// client area, whose size, and the window's title and active state, follow the form
// and feed it back; the form's controls become child widgets of the client area and
// the view panel holds the GL view. Outside the client area it has a menu bar and a
// status bar for what the window offers beyond the form (qt/WindowControls.h).
#pragma once

#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <memory>

#include "qt/ControlBinder.h"
#include "ui/Controls.h"

class GLView;
class Tool;
class WindowControls;

class MainWindow : public QMainWindow {
public:
    // The tool's window; view may be null (no 3D view).
    MainWindow(Tool& tool, GLView* view);
    ~MainWindow() override;

    TForm* Form() const { return form_; }
    QWidget* Client() const { return client_; }  // the form's client area
    // The form is about to be destroyed: stop mirroring it. The window stays.
    void Detach();

    // The menus, by their titles: "&File", "&View", "&Playback", "&Help".
    QMenu* FileMenu() const { return file_; }
    QMenu* ViewMenu() const { return view_menu_; }
    QMenu* PlaybackMenu() const { return playback_; }
    QMenu* HelpMenu() const { return help_; }
    WindowControls* Controls() const { return controls_.get(); }
    ControlBinder& Binder() { return binder_; }

    // The form has closed (its Close, or the user closing the window). Called from the
    // event loop, never from inside a control's handler, so the owner may destroy the
    // form right there.
    std::function<void()> OnClosed;
    // The window is closing and the form still lives: what must not be lost is dealt with
    // here (a recording of actions under way is offered for saving).
    std::function<void()> BeforeClosing;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Mirror(Prop what);
    void FitWindowToClient();  // the window's size for the client size the form wants
    void ClientResized(QSize size);
    void FinishClose();

    TForm* form_;
    QPointer<GLView> view_;
    QWidget* client_;
    ControlBinder binder_;
    QMenu *file_, *view_menu_, *playback_, *help_;
    std::unique_ptr<WindowControls> controls_;
    bool closeQueued_ = false;
    bool shown_ = false;
};
