// The application object on Qt: the event loop is QApplication's, errors go to a
// message box, and the main form gets a MainWindow when it is created.
#pragma once

#include <functional>
#include <memory>

#include "ui/Application.h"

class GLView;
class MainWindow;

class QtApplication : public TApplication {
public:
    explicit QtApplication(GLView* view);  // the view goes into the main form's view panel
    ~QtApplication() override;

    void Run() override;  // QApplication::exec
    MainWindow* MainForm() const { return window_.get(); }

    std::function<void()> OnMainFormClosed;  // the main form closed: end the program

protected:
    void FormCreated(TForm& form) override;  // builds and shows the main window

private:
    GLView* view_;
    std::unique_ptr<MainWindow> window_;
};
