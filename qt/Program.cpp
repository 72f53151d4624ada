#include "qt/Program.h"

#include <QApplication>

#include "qt/BitmapFile.h"
#include "qt/Guard.h"
#include "qt/MainWindow.h"

Program::Program(std::unique_ptr<GLView> view)
    : view_(view ? std::move(view) : std::make_unique<GLView>()), app_(view_.get()) {
    // The program ends when the form closes, after the form is gone; not when Qt
    // sees the last window hide.
    QApplication::setQuitOnLastWindowClosed(false);
    app_.OnMainFormClosed = [this] {
        DestroyForm();
        QApplication::quit();
    };
}

Program::~Program() {
    DestroyForm();
    // The view is a child of the window's native window; it goes before the window.
    view_.reset();
}

void Program::DestroyForm() {
    if (MainWindow* w = Window()) w->Detach();
    if (view_) view_->OnUpdateRequest = nullptr;
    form_.reset();
}

bool Program::Start() {
    FormEnvironment env;
    env.Timers = &timers_;
    env.View = view_.get();
    env.ReadBitmap = ReadBitmapFile;
    // A burst of events presents once, when the display is ready for a new picture.
    env.Present = Presenting::OncePerEvent;
    env.FramePending = [view = view_.get()] { view->requestUpdate(); };
    view_->OnUpdateRequest = [this] {
        if (form_) Guarded([&] { form_->PresentPending(); });
    };
    try {
        app_.Initialize();
        app_.CreateForm(form_, env);
        return true;
    } catch (const std::exception& e) {
        app_.ShowException(e);
        return false;
    }
}

void Program::Run() {
    try {
        app_.Run();
    } catch (const std::exception& e) {
        app_.ShowException(e);
    }
}
