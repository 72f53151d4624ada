#include "qt/Program.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>

#include "Version.h"
#include "app/Format.h"
#include "qt/BitmapFile.h"
#include "qt/CommandLine.h"
#include "qt/Headless.h"
#include "qt/MainWindow.h"
#include "qt/ScriptPlayer.h"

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
    form_.reset();
}

bool Program::Start() {
    FormEnvironment env;
    env.Timers = &timers_;
    env.View = view_.get();
    env.ReadBitmap = ReadBitmapFile;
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

void UseSystemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() < 0x80) DecimalSeparator = static_cast<char>(point.at(0).unicode());
}

int RunKelvorin(int argc, char** argv) {
    const CommandLine options = ParseCommandLine(argc, argv);
    switch (options.What) {
        case CommandLine::Help:
            std::fputs(Usage(), stdout);
            return 0;
        case CommandLine::Version:
            std::printf("%s (version %s)\n", (std::string(TForm1::kDesignCaption) + TForm1::kVersion).c_str(),
                        kProgramVersion);
            return 0;
        case CommandLine::Bad:
            std::fprintf(stderr, "kelvorin: %s\n\n%s", options.Error.c_str(), Usage());
            return 2;
        case CommandLine::Headless:
            // No QApplication: it would want a display.
            return RunHeadless(options.Script, options.Width, options.Height);
        case CommandLine::Window:
        case CommandLine::WindowScript:
            break;
    }
    QApplication qapp(argc, argv);
    UseSystemDecimalSeparator();
    const bool scripted = options.What == CommandLine::WindowScript;
    auto view = scripted ? std::make_unique<CapturingView>() : nullptr;
    CapturingView* capturing = view.get();
    Program program(std::move(view));
    if (!program.Start()) return 0;
    std::unique_ptr<ScriptPlayer> player;  // goes before the program and its form
    if (scripted) {
        player = std::make_unique<ScriptPlayer>(program, *capturing, options.Script);
        player->Start();
    }
    program.Run();
    return 0;
}
