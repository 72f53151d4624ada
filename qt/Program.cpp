#include "qt/Program.h"

#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>

#include "io/Interrupt.h"
#include "qt/BitmapFile.h"
#include "qt/Guard.h"
#include "qt/MainWindow.h"
#include "qt/ScriptPlayer.h"
#include "qt/WindowControls.h"

Program::Program(std::unique_ptr<GLView> view)
    : view_(view ? std::move(view) : std::make_unique<GLView>()), app_(view_.get()) {
    // The program ends when the form closes, after the form is gone; not when Qt
    // sees the last window hide.
    QApplication::setQuitOnLastWindowClosed(false);
    app_.OnMainFormClosed = [this] {
        DestroyTool();
        QApplication::quit();
    };
    // The program's entry has caught the stop signals (a test may not have).
    if (const int fd = io::StopSignalDescriptor(); fd >= 0) {
        stopSignals_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(stopSignals_.get(), &QSocketNotifier::activated, [this] {
            if (const int signal = io::StopSignal()) Stop(signal);
        });
    }
}

Program::~Program() {
    player_.reset();
    DestroyTool();
    // The view is a child of the window's native window; it goes before the window.
    view_.reset();
}

void Program::DestroyTool() {
    player_.reset();
    if (MainWindow* w = Window()) w->Detach();
    if (view_) view_->OnUpdateRequest = nullptr;
    tool_.reset();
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
        if (tool_) Guarded([&] { tool_->PresentPending(); });
    };
    try {
        app_.Initialize();
        tool_ = std::make_unique<Tool>(env);
        app_.StartTool(*tool_);
        if (MainWindow* w = Window(); w && w->Controls())
            w->Controls()->OnPlayScript = [this](const std::string& file) { PlayScript(file); };
        return true;
    } catch (const std::exception& e) {
        app_.ShowException(e);
        return false;
    }
}

int Program::Run() {
    try {
        app_.Run();
    } catch (const std::exception& e) {
        app_.ShowException(e);
    }
    return io::StopSignal() ? io::StopExitCode(io::StopSignal()) : 0;
}

void Program::Stop(int signal) {
    stopSignals_->setEnabled(false);  // the descriptor stays readable: once is enough
    std::fprintf(stderr, "kelvorin: stopped by %s\n", io::SignalName(signal));
    // Every loop ends, nested ones too (a dialog's, a recording's, which then stops its
    // recorder); the form goes with the program, without asking.
    QCoreApplication::exit(io::StopExitCode(signal));
}

void Program::PlayScript(const std::string& file) {
    player_.reset();
    if (!tool_ || !view_) return;
    player_ = std::make_unique<ScriptPlayer>(*this, *view_, file);
    player_->Start();
}
