// The main window: a top-level widget that mirrors a form. Its client size, title
// and active state follow the form and feed it back; the form's controls become its
// child widgets; the view panel holds the GL view.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "qt/ControlBinder.h"
#include "ui/Controls.h"

class GLView;

class MainWindow : public QWidget {
public:
    // viewPanel and view may be null (a form without a 3D view).
    MainWindow(TForm& form, TPanel* viewPanel, GLView* view);
    ~MainWindow() override;

    TForm* Form() const { return form_; }
    // The form is about to be destroyed: stop mirroring it. The window stays.
    void Detach();

    // The form has closed (its Close, or the user closing the window). Called from the
    // event loop, never from inside a control's handler, so the owner may destroy the
    // form right there.
    std::function<void()> OnClosed;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Mirror(Prop what);
    void FinishClose();

    TForm* form_;
    QPointer<GLView> view_;
    ControlBinder binder_;
    bool closeQueued_ = false;
};
