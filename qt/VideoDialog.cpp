/*
 * Asks for recording options in a modal dialog, turns them into a command line, and runs the
 * recorder as a child process while a progress dialog is up. The set-up script goes into a memory
 * file that must stay open until the child has inherited it. The child answers on standard error,
 * whose lines move the progress bar, name its temporary file or are kept for a failure message. A
 * nested event loop waits for the child to end, and the Cancel button and a stop signal share one
 * path that terminates it. The outcome is settled after the child is gone.
 */
#include "qt/VideoDialog.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QSpinBox>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <string_view>

#include "io/Interrupt.h"
#include "motion/StepCaptions.h"
#include "qt/CommandLine.h"
#include "qt/VideoWriter.h"

namespace {

constexpr int kStopWaitMs = 5000;  // for the recorder to tidy up after Cancel, before it is killed

// The range is set before the value, so a request outside it is clamped: a width of 5000 opens as
// 4096. The box has no parent yet; the layout it is added to hands it to the dialog.
QSpinBox* Spin(int lo, int hi, int value, const char* name) {
    auto* s = new QSpinBox;
    s->setRange(lo, hi);
    s->setValue(value);
    s->setObjectName(QString::fromLatin1(name));
    return s;
}

}  // namespace

// The request is written after the dialog is accepted, so a cancel leaves the caller's values as
// they were. The lambdas below capture locals by reference, which holds because exec() returns
// before those locals go.
bool AskVideoRequest(QWidget* parent, VideoRequest& request) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Record video"));
    auto* form = new QFormLayout(&dialog);

    auto* out = new QLineEdit(request.Out);
    out->setObjectName(QStringLiteral("VideoOut"));
    out->setMinimumWidth(320);
    out->setToolTip(QStringLiteral("An .mp4 file (H.264), or a folder for numbered PNG frames"));
    auto* file = new QPushButton(QStringLiteral("File..."));
    auto* folder = new QPushButton(QStringLiteral("Folder..."));
    QObject::connect(file, &QPushButton::clicked, &dialog, [&] {
        const QString path = QFileDialog::getSaveFileName(&dialog, QStringLiteral("Video file"), out->text(),
                                                          QStringLiteral("MP4 videos (*.mp4)"));
        // An empty path means the file chooser was cancelled, and the old text stays. A name
        // without the ending gets it: "run" becomes "run.mp4".
        if (!path.isEmpty()) out->setText(path.endsWith(QStringLiteral(".mp4")) ? path : path + QStringLiteral(".mp4"));
    });
    QObject::connect(folder, &QPushButton::clicked, &dialog, [&] {
        const QString path = QFileDialog::getExistingDirectory(&dialog, QStringLiteral("Folder for PNG frames"),
                                                               QFileInfo(out->text()).absolutePath());
        // The closing slash marks the output as a folder of frames: "/tmp/a" becomes "/tmp/a/".
        if (!path.isEmpty()) out->setText(path.endsWith('/') ? path : path + QStringLiteral("/"));
    });
    auto* outRow = new QHBoxLayout;
    outRow->addWidget(out, 1);
    outRow->addWidget(file);
    outRow->addWidget(folder);
    form->addRow(QStringLiteral("Save to:"), outRow);

    auto* width = Spin(1, 4096, request.Width, "VideoWidth");
    auto* height = Spin(1, 4096, request.Height, "VideoHeight");
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(width);
    sizeRow->addWidget(new QLabel(QStringLiteral("x")));
    sizeRow->addWidget(height);
    sizeRow->addWidget(new QLabel(QStringLiteral("pixels")));
    sizeRow->addStretch(1);
    form->addRow(QStringLiteral("Size:"), sizeRow);

    auto* fps = Spin(1, 120, request.Fps, "VideoFps");
    auto* fpsRow = new QHBoxLayout;
    fpsRow->addWidget(fps);
    fpsRow->addStretch(1);
    form->addRow(QStringLiteral("Frames a second:"), fpsRow);

    auto* byCycles = new QRadioButton(QStringLiteral("Whole cycles:"));
    auto* byTicks = new QRadioButton(QStringLiteral("Ticks:"));
    auto* cycles = Spin(1, kMaxRecordCycles, request.Cycles, "VideoCycles");
    // The ceiling is the tick count of the longest recording in cycles, so both ways of giving a
    // length share one limit. Without a tick count in the request the box starts at one cycle.
    auto* ticks = Spin(1, kMaxRecordCycles * motion::CycleTicks(),
                       static_cast<int>(request.Ticks > 0 ? request.Ticks : motion::CycleTicks()), "VideoTicks");
    (request.Ticks > 0 ? byTicks : byCycles)->setChecked(true);
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(byCycles);
    lengthRow->addWidget(cycles);
    lengthRow->addWidget(byTicks);
    lengthRow->addWidget(ticks);
    lengthRow->addStretch(1);
    form->addRow(QStringLiteral("Length:"), lengthRow);
    form->addRow(new QLabel(QStringLiteral("The transfer is filmed at its real speed, from where it stands "
                                           "(from the start when it is stopped),\nwith the panel's settings as they are now.")));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Record"));
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        // Returning without accept() keeps the dialog open with what was typed. An empty path gets
        // its own message, ahead of whatever the option check says.
        const std::string why =
            VideoOptionsError({out->text().toStdString(), width->value(), height->value(), fps->value()});
        if (out->text().isEmpty() || !why.empty()) {
            QMessageBox::warning(&dialog, QStringLiteral("Record video"),
                                 out->text().isEmpty() ? QStringLiteral("Choose a file or a folder to save to.")
                                                       : QString::fromStdString(why) + QStringLiteral("."));
            return;
        }
        dialog.accept();
    });
    if (dialog.exec() != QDialog::Accepted) return false;
    request.Out = out->text();
    request.Width = width->value();
    request.Height = height->value();
    request.Fps = fps->value();
    request.Cycles = cycles->value();
    // Zero ticks is how the request says that Cycles counts, so the tick box is read when its
    // button is chosen and otherwise dropped.
    request.Ticks = byTicks->isChecked() ? ticks->value() : 0;
    return true;
}

// Each argument is an entry of its own and no shell splits them, so a path with spaces needs no
// quoting.
QStringList RecordArguments(const VideoRequest& r, const QString& setupFile) {
    QStringList args = {QStringLiteral("--headless"), QStringLiteral("--record"), r.Out,
                        QStringLiteral("--size"), QStringLiteral("%1x%2").arg(r.Width).arg(r.Height),
                        QStringLiteral("--fps"), QString::number(r.Fps)};
    if (r.Ticks > 0) {
        args << QStringLiteral("--ticks") << QString::number(r.Ticks);
    } else {
        args << QStringLiteral("--cycles") << QString::number(r.Cycles);
    }
    args << QStringLiteral("--script") << setupFile << QStringLiteral("--progress");
    return args;
}

namespace {

// The set-up script in memory only (a memfd): the recorder reads it as /dev/fd/N, and
// nothing is left in the temporary folder however the window ends.
class SetupScript {
public:
    explicit SetupScript(const std::string& text) {
        // Close-on-exec keeps the descriptor out of other programs this process starts; the
        // recorder's start clears the flag in its own child.
        fd_ = ::memfd_create("kelvorin-setup.kvs", MFD_CLOEXEC);
        if (fd_ < 0) {
            error_ = std::strerror(errno);
            return;
        }
        // A write may take part of the text, so the loop drops what was written and goes on with
        // the rest. An interrupted write is tried again.
        for (std::string_view rest = text; !rest.empty();) {
            const ssize_t n = ::write(fd_, rest.data(), rest.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A write that returns 0 sets no errno, so it is reported as a full device instead
                // of with a stale error.
                error_ = std::strerror(n < 0 ? errno : ENOSPC);
                return;
            }
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    ~SetupScript() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    SetupScript(const SetupScript&) = delete;
    SetupScript& operator=(const SetupScript&) = delete;

    const std::string& Error() const { return error_; }
    int Descriptor() const { return fd_; }
    // Opening this path on Linux starts reading at the beginning of the file, although the writes
    // above left this descriptor's offset at the end. The number is valid in the recorder because
    // it inherits the descriptor unchanged.
    QString Path() const { return QStringLiteral("/dev/fd/%1").arg(fd_); }

private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace

VideoOutcome RecordVideoWithProgress(QWidget* parent, const QString& program, const VideoRequest& request,
                                     const std::string& setupScript, QString& message) {
    const SetupScript setup(setupScript);
    if (!setup.Error().empty()) {
        message =
            QStringLiteral("The set-up script could not be written: %1.").arg(QString::fromStdString(setup.Error()));
        return VideoOutcome::Failed;
    }

    // A folder path ending in a slash has an empty file name, so the whole path is shown instead.
    const QString name = QFileInfo(request.Out).fileName().isEmpty() ? request.Out : QFileInfo(request.Out).fileName();
    // Minimum and maximum both 0 show a busy bar until the first progress line brings a total.
    QProgressDialog progress(QStringLiteral("Recording %1...").arg(name), QStringLiteral("Cancel"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("RecordVideoProgress"));
    progress.setWindowTitle(QStringLiteral("Record video"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Reaching the last frame must not close or reset the dialog, since the recorder may still be
    // finishing its output.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumWidth(420);

    QProcess recorder;
    recorder.setProgram(program);
    recorder.setArguments(RecordArguments(request, setup.Path()));
    recorder.setStandardOutputFile(QProcess::nullDevice());
    // The recorder dies with the window, however the window ends (SIGTERM, which it
    // honours by removing what it wrote); it inherits the set-up script's descriptor.
    const pid_t window = ::getpid();
    // Copied to a plain int because the modifier runs in the child between fork and exec, where
    // little more than bare system calls is allowed.
    const int setupFd = setup.Descriptor();
    recorder.setChildProcessModifier([window, setupFd] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != window) ::_exit(1);  // the window went before the line above
        ::fcntl(setupFd, F_SETFD, 0);
    });
    QByteArray pending;
    QStringList said;   // what the recorder printed besides its progress
    QString temporary;  // where it writes the video until it is done
    QElapsedTimer clock;
    clock.start();
    // Output arrives in arbitrary pieces, so an unfinished line waits in pending: "progress 3 1"
    // followed by "00" and a newline is read as frame 3 of 100.
    const auto read = [&] {
        pending += recorder.readAllStandardError();
        for (qsizetype nl; (nl = pending.indexOf('\n')) >= 0; pending.remove(0, nl + 1)) {
            const QString line = QString::fromUtf8(pending.left(nl));
            const QStringList words = line.split(' ');
            if (words.size() == 3 && words[0] == QStringLiteral("progress")) {
                const qint64 done = words[1].toLongLong(), total = words[2].toLongLong();
                if (progress.maximum() != total) progress.setRange(0, static_cast<int>(total));
                progress.setValue(static_cast<int>(done));
                progress.setLabelText(QStringLiteral("Recording %1: %2").arg(
                    name, QString::fromStdString(ProgressText(done, total, clock.elapsed() / 1000.0))));
            } else if (line.startsWith(QStringLiteral("temporary "))) {
                // The prefix is 10 characters long. Taking the rest of the line, not a split word,
                // keeps spaces in the path.
                temporary = line.mid(10);
            } else if (!line.isEmpty()) {
                said << line;
            }
        }
    };
    QEventLoop loop;
    bool cancelled = false;
    QTimer killer;
    killer.setSingleShot(true);
    QObject::connect(&killer, &QTimer::timeout, &recorder, [&] { recorder.kill(); });
    QObject::connect(&recorder, &QProcess::readyReadStandardError, &loop, read);
    QObject::connect(&recorder, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that fails to start never emits finished, so the loop has to be ended here. After
    // a crash finished still comes.
    QObject::connect(&recorder, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) loop.quit();
    });
    // Asks once and returns; the loop keeps running until the recorder has ended, or the timer
    // kills it after 5 seconds.
    const auto cancel = [&] {
        if (cancelled) return;
        cancelled = true;
        progress.setLabelText(QStringLiteral("Cancelling..."));
        recorder.terminate();  // SIGTERM: the recorder cancels its writer
        killer.start(kStopWaitMs);
    };
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, cancel);
    // A stop signal to the window cancels the recording as the button does.
    std::unique_ptr<QSocketNotifier> stopSignals;
    if (io::StopSignalDescriptor() >= 0) {
        stopSignals = std::make_unique<QSocketNotifier>(io::StopSignalDescriptor(), QSocketNotifier::Read);
        QObject::connect(stopSignals.get(), &QSocketNotifier::activated, &loop, [&] {
            if (io::StopSignal()) cancel();
        });
    }
    recorder.start();
    progress.show();
    // A start that has already failed emitted its error before the loop ran, and a quit() then has
    // no effect, so entering the loop would wait forever.
    if (recorder.state() != QProcess::NotRunning || recorder.error() != QProcess::FailedToStart) loop.exec();
    // The loop may have ended for the program (a stop signal): the recorder still runs.
    if (recorder.state() != QProcess::NotRunning) {
        cancelled = true;
        recorder.terminate();
        if (!recorder.waitForFinished(kStopWaitMs)) {
            recorder.kill();
            recorder.waitForFinished(kStopWaitMs);
        }
    }
    // Takes in what was still unread when the process ended, such as its last error line or the
    // name of its temporary, before either is used.
    read();
    progress.hide();

    // Comes first because exit status and exit code say nothing about a program that never ran.
    if (recorder.error() == QProcess::FailedToStart) {
        message = QStringLiteral("The recorder %1 could not be started: %2.").arg(program, recorder.errorString());
        return VideoOutcome::Failed;
    }
    const bool written = !cancelled && recorder.exitStatus() == QProcess::NormalExit && recorder.exitCode() == 0;
    if (!written) {
        // The recorder removes what it wrote; a killed one cannot, so its temporary goes here.
        if (!temporary.isEmpty() && recorder.exitStatus() == QProcess::CrashExit) QFile::remove(temporary);
    }
    // Tested before the failure case, since a cancelled recorder also counts as not written and
    // would be reported as an error.
    if (cancelled) {
        message = QStringLiteral("The recording was cancelled; nothing was saved.");
        return VideoOutcome::Cancelled;
    }
    if (!written) {
        // The recorder's own words are preferred; the exit code stands in when it printed none.
        message = QStringLiteral("The video was not recorded:\n%1").arg(
            said.isEmpty() ? QStringLiteral("the recorder ended with code %1.").arg(recorder.exitCode()) : said.join('\n'));
        return VideoOutcome::Failed;
    }
    message = QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(request.Out));
    return VideoOutcome::Written;
}
