// The throughput command: the model's answers printed, the chart written.
#include "qt/ThroughputCommand.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "flow/Report.h"
#include "qt/CommandLine.h"
#include "qt/ThroughputFiles.h"

// Each arg call fills the lowest-numbered marker left: the name goes into %1, the lot into %2, and
// the last call fills %3 and %4 together. A tool named Etch with a lot of 25 starts "Etch: a lot
// of 25, simulated."
QString GanttTitle(const flow::Tool& tool, const flow::Analysis& a) {
    return QStringLiteral("%1: a lot of %2, simulated. Cycle %3 s a wafer, %4")
        .arg(QString::fromStdString(tool.name))
        .arg(a.lot)
        .arg(QString::fromStdString(flow::FormatSeconds(a.cycle)), QString::fromStdString(flow::Deciding(a)));
}

namespace {

// Qt's application object looks for the session's runtime folder, and says so on stderr
// when a script or a service runs us without one. A picture needs no such folder; other
// messages go on as Qt would print them.
QtMessageHandler qtDefault = nullptr;
// Drops a message only if it is a warning and starts with this text. Everything else goes to the
// handler that was installed before, or to stderr in Qt's own format when there is none.
void QuietAboutRuntimeFolder(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    if (qtDefault) {
        qtDefault(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

int WriteGantt(const std::string& out, const flow::Schedule& s, const QString& title) {
    const QString path = QString::fromStdString(out);
    const ScheduleFormat format = ScheduleFormatOf(path);
    // Text on a picture needs Qt's font database, so an application object; its
    // off-screen platform needs no display.
    std::unique_ptr<QGuiApplication> app;
    // CSV is text and needs no fonts, and an application object that already exists is used as it
    // is, since Qt allows only one.
    if (format != ScheduleFormat::Csv && !QCoreApplication::instance()) {
        // QGuiApplication keeps references to argc and argv for as long as it lives, so they are
        // static rather than temporaries.
        static int argc = 1;
        static char name[] = "kelvorin";
        static char* argv[] = {name, nullptr};
        // Both the platform and the message handler must be set before the constructor below,
        // which reads the one and may already print through the other.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qtDefault = qInstallMessageHandler(QuietAboutRuntimeFolder);
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    QString error;
    // The picture is drawn here, while app is still in scope.
    if (!WriteThroughputFile(path, ScheduleBytes(s, title, format), error)) {
        std::fprintf(stderr, "kelvorin: --gantt: cannot write '%s': %s\n", out.c_str(),
                     error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

}  // namespace

int RunThroughput(const CommandLine& options) {
    const flow::ToolOrError read = flow::ReadToolFile(options.ToolFile);
    if (!read.tool) {
        std::fprintf(stderr, "%s\n", read.error.c_str());
        return 1;
    }
    const flow::Tool& tool = *read.tool;
    // Stays -1 without a sweep; it is used below only when one was asked for.
    int step = -1;
    if (options.Sweep) {
        step = flow::FindStep(tool, options.SweepStep);
        if (step < 0) {
            std::string steps;
            // The list counts from 1: steps Load and Etch read "1 (Load), 2 (Etch)".
            for (std::size_t i = 0; i < tool.steps.size(); ++i)
                steps += (i ? ", " : "") + std::to_string(i + 1) + " (" + tool.steps[i].name + ")";
            std::fprintf(stderr, "kelvorin: --sweep: %s has no step '%s'; its steps are %s\n", options.ToolFile.c_str(),
                         options.SweepStep.c_str(), steps.c_str());
            return 2;
        }
    }
    // An exception from the model, the simulation, the chart or the report ends here as one line
    // on stderr and exit code 1.
    try {
        const flow::Model model = flow::BuildModel(tool);
        const flow::Analysis analysis = flow::Analyse(model);
        const flow::Schedule schedule = flow::Simulate(model, tool.lot);
        flow::SweepResult sweep;
        if (options.Sweep) sweep = flow::Sweep(tool, step, options.SweepFrom, options.SweepTo, kCommandLineSweepPoints);
        // The chart is written before the report, so if it fails nothing has been printed to
        // stdout.
        if (!options.Gantt.empty() && WriteGantt(options.Gantt, schedule, GanttTitle(tool, analysis)) != 0) return 1;
        // Holds pointers to the locals above, so it must not outlive them; a null sweep means none
        // was asked for.
        const flow::Results results{options.ToolFile, &tool, &analysis, &schedule, options.Sweep ? &sweep : nullptr};
        const std::string text = options.ThroughputJson ? flow::JsonReport(results) : flow::TextReport(results);
        std::fwrite(text.data(), 1, text.size(), stdout);
        // fwrite may leave text in the buffer; flushing here lets a failure to write it out reach
        // the exit code.
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelvorin: %s: the throughput could not be worked out: %s\n", options.ToolFile.c_str(),
                     e.what());
        return 1;
    }
}
