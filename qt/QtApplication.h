// The application object on Qt: the event loop is QApplication's, errors go to a
// message box, and the main form gets a MainWindow when it is created.
#pragma once

#include <functional>
#include <memory>

#include "ui/Application.h"

class GLView;
class MainWindow;
class Tool;

class QtApplication : public TApplication {
public:
    explicit QtApplication(GLView* view);  // the view goes into the main form's view panel
    ~QtApplication() override;

    void Run() override;  // QApplication::exec
    // The tool's panel as the main form: its create event, then the main window for it.
    void StartTool(Tool& tool);
    MainWindow* MainForm() const { return window_.get(); }

    std::function<void()> OnMainFormClosed;  // the main form closed: end the program

private:
    GLView* view_;
    std::unique_ptr<MainWindow> window_;
};
