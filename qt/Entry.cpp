// The program's entry: the options, then the window or a headless run.
#include "qt/Entry.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>

#include "Version.h"
#include "app/Format.h"
#include "io/Interrupt.h"
#include "qt/CommandLine.h"
#include "qt/CommandSession.h"
#include "qt/Headless.h"
#include "qt/LinkRun.h"
#include "qt/Program.h"
#include "qt/ThroughputCommand.h"
#include "qt/VideoRecording.h"
#include "script/Commands.h"

namespace {

// Number labels use the decimal separator of the user's locale.
void UseSystemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() < 0x80) DecimalSeparator = static_cast<char>(point.at(0).unicode());
}

// The virtual tool headless (qt/CommandSession.h), after the set-up script if there is one.
int RunCommands(const CommandLine& options) {
    CommandSessionOptions session;
    session.Commands = options.Commands;
    vtool::ParseClock(options.Clock, session.Clock);
    if (!options.ToolSettings.empty())
        if (std::string why = vtool::ReadToolFile(options.ToolSettings, session.Settings); !why.empty()) {
            std::fprintf(stderr, "kelvorin: --tool: %s\n", why.c_str());
            return 1;
        }
    return RunHeadless(options.Script, options.Width, options.Height, options.Events, options.Overlay,
                       [&](HeadlessRun& run) { return RunCommandSession(run, session); });
}

}  // namespace

int RunKelvorin(int argc, char** argv) {
    // Before anything is written: a stop signal ends every run cleanly (io/Interrupt.h).
    io::CatchStopSignals();
    const CommandLine options = ParseCommandLine(argc, argv);
    switch (options.What) {
        case CommandLine::Help:
            std::fputs(Usage(), stdout);
            return 0;
        case CommandLine::HelpScript:
            std::fputs(script::CommandHelp().c_str(), stdout);
            return 0;
        case CommandLine::Version:
            std::printf("%s (version %s)\n", (std::string(design::kCaption) + design::kVersion).c_str(),
                        kProgramVersion);
            return 0;
        case CommandLine::Bad:
            std::fprintf(stderr, "kelvorin: %s\n\n%s", options.Error.c_str(), Usage());
            return 2;
        case CommandLine::Headless:
            // No QApplication: it would want a display.
            UseSystemDecimalSeparator();
            if (!options.Record.empty()) return RecordVideo(options);
            if (!options.Commands.empty()) return RunCommands(options);
            if (UsesLink(options)) return RunLinked(options);  // a source followed, a trace replayed, a publish
            return RunHeadless(options.Script, options.Width, options.Height, options.Events, options.Overlay);
        case CommandLine::Throughput:
            return RunThroughput(options);  // printed; no window, no display
        case CommandLine::Window:
        case CommandLine::WindowScript:
            break;
    }
    QApplication qapp(argc, argv);
    UseSystemDecimalSeparator();
    const bool scripted = options.What == CommandLine::WindowScript;
    Program program;
    program.View()->KeepFrames = scripted;  // from the first frame on, for `snapshot`
    if (!program.Start()) return 0;
    program.Core()->SetOverlayOn(options.Overlay);
    if (scripted) program.PlayScript(options.Script);
    return program.Run();
}
