// The window's writers on a virtual X server, as a user works them (menus, save dialogs,
// message boxes), against a full disk, a read-only folder, a stop signal in the middle of
// the write and another writer of the same file: the target is the whole new file or the
// one that was there before, no temporary is left, the user is told which file and why,
// and "Saved" is said only of a file that is whole. The disks are the fault shim's
// (tests/io/FaultShim.cpp), preloaded into this test and the recorder it starts.
//
// Beside the table: a window killed while it records a video leaves neither the
// recorder's temporary nor its set-up script behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/FileBytes.h"
#include "io/File.h"
#include "io/Interrupt.h"
#include "qt/ActionRecorder.h"
#include "qt/MainWindow.h"
#include "qt/Program.h"
#include "qt/VideoDialog.h"
#include "qt/WindowControls.h"
#include "tests/io/Faults.h"
#include "tests/qt/SaveDialog.h"
#include "tests/qt/VideoDecode.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 10000;

// Answers every modal dialog as it shows: a save dialog with `file`, its "replace the
// earlier file?" with Yes, a message box with OK, keeping its text. Two timers: the save
// dialog's accept opens the question inside the first one's slot, where it cannot fire.
class Answers {
public:
    explicit Answers(QString file) : file_(std::move(file)) {
        for (QTimer* t : {&files_, &boxes_}) t->setInterval(10);
        QObject::connect(&files_, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) AcceptFile(d, file_);
        });
        QObject::connect(&boxes_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                yes->click();
                return;
            }
            said_ += box->text().toStdString() + "\n";
            box->accept();
        });
        files_.start();
        boxes_.start();
    }
    const std::string& Said() const { return said_; }

private:
    QString file_;
    QTimer files_, boxes_;
    std::string said_;
};

class FilesWindowTest : public ::testing::Test {
public:
    void SetUp() override {
        io::ClearStopSignal();
        dir = fs::temp_directory_path() / ("kelvorin-files-window-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "out");
        program = std::make_unique<Program>();
        program->Application().ShowError = [this](const std::string& message) { errors.push_back(message); };
        ASSERT_TRUE(program->Start());
        tool = program->Core();
        window = program->Window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->View()->FramesPresented() > 0; }, kWaitMs));
        controls = window->Controls();
        controls->RecorderProgram = QStringLiteral(KELVORIN_EXE);
    }
    void TearDown() override {
        program.reset();
        io::ClearStopSignal();
        EXPECT_EQ(errors, std::vector<std::string>{});
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path dir;
    std::unique_ptr<Program> program;
    Tool* tool = nullptr;
    MainWindow* window = nullptr;
    WindowControls* controls = nullptr;
    std::vector<std::string> errors;
};

// One of the window's writers, as the user starts it. `message` is what the window said
// (its boxes, the status bar, the video's outcome); `whole` tells the window's own file
// when it is complete.
struct Writer {
    const char* name;
    const char* target;  // under out/
    std::function<void(FilesWindowTest& t, const QString& file, std::string& message)> save;
    std::function<bool(const fs::path& file)> whole;
};

std::string StatusOf(FilesWindowTest& t) { return t.window->statusBar()->currentMessage().toStdString(); }

const std::vector<Writer>& Writers() {
    static const std::vector<Writer> writers = {
        {"File > Save picture...", "view.png",
         [](FilesWindowTest& t, const QString& file, std::string& message) {
             Answers answers(file);
             t.controls->Action(WindowCommand::SavePicture)->trigger();
             message = answers.Said() + StatusOf(t);
         },
         [](const fs::path& f) { return !QImage(QString::fromStdString(f.string()), "PNG").isNull(); }},
        {"File > Export events...", "events.csv",
         [](FilesWindowTest& t, const QString& file, std::string& message) {
             Answers answers(file);
             t.window->findChild<QAction*>(QStringLiteral("FileExportEvents"))->trigger();
             message = answers.Said();
         },
         [](const fs::path& f) {
             const std::string text = Slurp(f);
             return text.rfind("tick,time,event,", 0) == 0 && text.size() > 2 && text.substr(text.size() - 2) == "\r\n";
         }},
        {"File > Stop recording...", "actions.kvs",
         [](FilesWindowTest& t, const QString& file, std::string& message) {
             t.controls->Action(WindowCommand::RecordActions)->trigger();
             t.controls->Recorder().Command("view iso");
             Answers answers(file);
             t.controls->Action(WindowCommand::StopRecording)->trigger();
             message = answers.Said() + StatusOf(t);
             if (t.controls->Recorder().Recording()) t.controls->Recorder().Discard();
         },
         [](const fs::path& f) {
             const std::string text = Slurp(f);
             return text.rfind("# Kelvorin: actions recorded", 0) == 0 &&
                    text.find("\nview iso\n") != std::string::npos && text.back() == '\n';
         }},
        {"File > Record video...", "cycle.mp4",
         [](FilesWindowTest& t, const QString& file, std::string& message) {
             VideoRequest request;
             request.Out = file;
             request.Width = 64;
             request.Height = 48;
             request.Ticks = 40;
             QString said;
             const VideoOutcome outcome = t.controls->RecordVideo(request, said);
             message = said.toStdString() + (outcome == VideoOutcome::Written ? " (written)" : " (not written)");
         },
         [](const fs::path& f) { return Decode(f.string()).frames == 50; }},  // 40 ticks of 50 ms at 25 a second
    };
    return writers;
}

}  // namespace

// Every writer of the window on every failing disk: the earlier file stays, nothing is
// left, and the user reads which file and why, never "Saved".
TEST_F(FilesWindowTest, EveryWriterOnAFailingDiskSaysWhyAndKeepsTheEarlierFile) {
    const fs::path out = dir / "out";
    const std::pair<const char*, const char*> faultsTable[] = {
        {"full:10", "No space left on device"},
        {"readonly", "Read-only file system"},
    };
    for (const Writer& w : Writers()) {
        for (const auto& [fault, reason] : faultsTable) {
            SCOPED_TRACE(std::string(w.name) + " on " + fault);
            const fs::path target = out / w.target;
            Put(target, "earlier");
            std::string message;
            {
                faults::Scope scope(out, fault);
                w.save(*this, QString::fromStdString(target.string()), message);
            }
            EXPECT_NE(message.find(target.string()), std::string::npos) << message;
            EXPECT_NE(message.find(reason), std::string::npos) << message;
            EXPECT_EQ(message.find("Saved"), std::string::npos) << message;
            EXPECT_EQ(Slurp(target), "earlier");
            EXPECT_EQ(faults::Leftovers(out), std::vector<std::string>{});
            fs::remove(target);
        }
    }
}

// Closing the window while actions are recorded, Save onto a full disk: the user reads
// which file and why, the earlier file stays, and the question comes again (Save once
// more, or Discard), so the actions are never dropped as if saved.
TEST_F(FilesWindowTest, ClosingWhileRecordingOntoAFullDiskAsksAgain) {
    const fs::path target = dir / "out" / "actions.kvs";
    Put(target, "earlier");
    controls->Action(WindowCommand::RecordActions)->trigger();
    controls->Recorder().Command("view iso");
    int questions = 0;
    std::string said;
    QTimer files, boxes;
    for (QTimer* t : {&files, &boxes}) t->setInterval(10);
    QObject::connect(&files, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            AcceptFile(d, QString::fromStdString(target.string()));
    });
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) return yes->click();  // replace the file?
        if (QAbstractButton* save = box->button(QMessageBox::Save)) {
            ++questions;
            (questions == 1 ? save : box->button(QMessageBox::Discard))->click();
            return;
        }
        said += box->text().toStdString() + "\n";
        box->accept();
    });
    files.start();
    boxes.start();
    {
        faults::Scope scope(dir / "out", "full:10");
        controls->BeforeClose();
    }
    EXPECT_EQ(questions, 2);
    EXPECT_NE(said.find("cannot write '" + target.string() + "': No space left on device"), std::string::npos) << said;
    EXPECT_EQ(Slurp(target), "earlier");
    EXPECT_FALSE(controls->Recorder().Recording());
    EXPECT_EQ(faults::Leftovers(dir), std::vector<std::string>{});
}

// A stop signal in the middle of the write: the file is whole (the handler only takes
// note), and then the window's event loop ends with 128 + the signal, asking nothing.
TEST_F(FilesWindowTest, AStopSignalInTheMiddleOfASaveEndsTheProgramAfterIt) {
    const fs::path out = dir / "out";
    for (const Writer& w : Writers()) {
        if (std::string(w.target) == "cycle.mp4") continue;  // the recorder is signalled below
        SCOPED_TRACE(w.name);
        io::ClearStopSignal();
        const fs::path target = out / w.target;
        Put(target, "earlier");
        std::string message;
        int code = -1;
        {
            faults::Scope scope(out, "signal:10:" + std::to_string(SIGTERM));
            QTimer::singleShot(0, [&] {
                w.save(*this, QString::fromStdString(target.string()), message);
                if (!io::StopSignal()) QCoreApplication::exit(-2);  // no signal came: end the loop all the same
            });
            code = program->Run();
        }
        EXPECT_EQ(code, 128 + SIGTERM) << message;
        EXPECT_EQ(io::StopSignal(), SIGTERM);
        EXPECT_TRUE(w.whole(target)) << "the whole file, past the byte the signal came at: " << message;
        EXPECT_EQ(faults::Leftovers(out), std::vector<std::string>{});
        // A fresh window for the next writer: this one's program has ended.
        TearDown();
        SetUp();
    }
}

// The recorder signalled in the middle of writing the video stops and removes it; the
// window says the video was not recorded. The video is long enough for the encoder's
// first bytes to reach the disk before its end (FFmpeg writes 32 kB at a time).
TEST_F(FilesWindowTest, ARecorderSignalledInTheMiddleOfTheVideoLeavesNothing) {
    const fs::path out = dir / "out";
    const fs::path target = out / "cycle.mp4";
    Put(target, "earlier");
    std::string message;
    {
        faults::Scope scope(out, "signal:10:" + std::to_string(SIGTERM));
        VideoRequest request;
        request.Out = QString::fromStdString(target.string());
        request.Width = 320;
        request.Height = 240;
        request.Cycles = 1;
        QString said;
        const VideoOutcome outcome = controls->RecordVideo(request, said);
        message = said.toStdString() + (outcome == VideoOutcome::Written ? " (written)" : " (not written)");
    }
    EXPECT_NE(message.find("recording stopped by SIGTERM; nothing was kept"), std::string::npos) << message;
    EXPECT_NE(message.find("(not written)"), std::string::npos) << message;
    EXPECT_EQ(Slurp(target), "earlier");
    EXPECT_EQ(faults::Leftovers(out), std::vector<std::string>{});
}

// Another writer of the same file at the same time (another window, a script): each
// writes a temporary of its own, so the file is always one of them whole.
TEST_F(FilesWindowTest, AnotherWriterOfTheSameFileAtOnce) {
    const fs::path out = dir / "out";
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        const fs::path target = out / w.target;
        const std::string other(300000, 'o');
        std::atomic<bool> done{false};
        std::thread writer([&] {
            while (!done) EXPECT_EQ(io::WriteFile(target.string(), other), "");
        });
        std::string message;
        w.save(*this, QString::fromStdString(target.string()), message);
        done = true;
        writer.join();
        EXPECT_TRUE(Slurp(target) == other || w.whole(target)) << "a mix of two writers: " << message;
        EXPECT_EQ(faults::Leftovers(out), std::vector<std::string>{});
        // The window's own file, whole, once the other writer is gone.
        fs::remove(target);
        w.save(*this, QString::fromStdString(target.string()), message);
        EXPECT_TRUE(w.whole(target)) << message;
        fs::remove(target);
    }
}

// A window killed while it records (SIGKILL: nothing of it runs again; SIGTERM, which it
// honours): the recorder dies with it and removes its temporary, and the set-up script
// was never a file in the temporary folder.
TEST_F(FilesWindowTest, AWindowKilledWhileItRecordsLeavesNothing) {
    const fs::path out = dir / "out";
    const auto setupScripts = [] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(QDir::tempPath().toStdString()))
            n += e.path().filename().string().rfind("kelvorin-setup-", 0) == 0;
        return n;
    };
    const int scriptsBefore = setupScripts();
    for (int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        QProcess helper;
        helper.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--record-helper"), QString::fromStdString((out / "cycle.mp4").string())});
        ASSERT_TRUE(helper.waitForStarted());
        // Under way: the recorder's temporary is there.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !faults::Leftovers(out).empty(); }, 60000)) << "no temporary";
        ::kill(static_cast<pid_t>(helper.processId()), signal);
        ASSERT_TRUE(helper.waitForFinished(60000));
        if (signal == SIGTERM) {
            EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(helper.exitCode(), 128 + SIGTERM) << helper.readAllStandardError().toStdString();
        }
        // The recorder goes with the window and takes its temporary: no video is finished.
        EXPECT_TRUE(QTest::qWaitFor([&] { return faults::Leftovers(out).empty(); }, 60000)) << "the temporary stays";
        EXPECT_FALSE(fs::exists(out / "cycle.mp4")) << "the recorder went on without its window";
        EXPECT_EQ(setupScripts(), scriptsBefore);
    }
}

// The window's side of a recording alone, killed by the test above.
int RecordHelper(int argc, char** argv) {
    QApplication app(argc, argv);
    io::CatchStopSignals();
    VideoRequest request;
    request.Out = QString::fromLocal8Bit(argv[2]);
    request.Width = 160;
    request.Height = 120;
    request.Cycles = 20;  // long enough to be killed halfway, many times over
    QString message;
    RecordVideoWithProgress(nullptr, QStringLiteral(KELVORIN_EXE), request, "set Chk_x2 on\n", message);
    return io::StopSignal() ? io::StopExitCode(io::StopSignal()) : 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--record-helper") return RecordHelper(argc, argv);
    faults::RequireShim(argv);
    // As the program's entry does: the window ends its loop on a stop signal.
    io::CatchStopSignals();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
