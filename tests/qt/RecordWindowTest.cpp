// Recording in the real window on a virtual X server: a user's actions recorded through
// the widgets (clicks, keys, a drag and the wheel in the view, the colour dialog, menus)
// play back headless to the state the window reached; File > Record video films the
// window's own settings in a process of its own, and a cancelled one leaves nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <string>
#include <vector>

#include "tests/ToolFixture.h"
#include "qt/ActionRecorder.h"
#include "tests/qt/SaveDialog.h"
#include "qt/MainWindow.h"
#include "qt/Program.h"
#include "qt/WindowControls.h"
#include "script/Dump.h"

namespace {

constexpr int kWaitMs = 10000;

// Answers the next modal dialog of type D once it shows (the dialogs run their own loop).
template <class D>
class Answer {
public:
    explicit Answer(std::function<void(D*)> act) : act_(std::move(act)) {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!dialog) return;
            poll_.stop();
            act_(dialog);
        });
        poll_.start();
    }

private:
    std::function<void(D*)> act_;
    QTimer poll_;
};

// Every value of a dump as an `expect` line, but for what no user's action sets: the frames
// each window counts itself, and whether the window system has the window active.
void Expectations(const DumpJson& value, const std::string& path, std::string& out) {
    // How many frames were asked for and presented depends on the path taken, not on the state.
    if (path == "frames" || path == "presented" || path == "controls.Form1.Active") return;
    if (value.is_object()) {
        for (const auto& [key, member] : value.items())
            Expectations(member, path.empty() ? key : path + "." + key, out);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) Expectations(value[i], path + "." + std::to_string(i), out);
    } else if (value.is_string()) {
        std::string quoted = "\"";
        for (char c : value.get_ref<const std::string&>())
            quoted += (c == '"' || c == '\\') ? std::string{'\\', c} : std::string{c};
        out += "expect " + path + " " + quoted + "\"\n";
    } else if (!value.is_null()) {
        out += "expect " + path + " " + DumpText(value) + "\n";
    }
}

class RecordWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        program.Application().ShowError = [this](const std::string& message) { errors.push_back(message); };
        ASSERT_TRUE(program.Start());
        tool = program.Core();
        window = program.Window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return program.View()->FramesPresented() > 0; }, kWaitMs));
        controls = window->Controls();
        controls->RecorderProgram = QStringLiteral(KELVORIN_EXE);
    }
    void TearDown() override { EXPECT_EQ(errors, std::vector<std::string>{}); }

    template <class W = QWidget>
    W* Find(const char* name) const {
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        if (!w) ADD_FAILURE() << "no widget " << name;
        return w;
    }
    QString File(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The program headless on a script, in the scratch folder: its exit code and stderr.
    std::pair<int, QString> Headless(const QStringList& args) const {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(KELVORIN_EXE), args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }
    QString ViewSize() const {
        return QStringLiteral("%1x%2").arg(Ctl<TPanel>(*tool, "Pnl_GL")->Width()).arg(Ctl<TPanel>(*tool, "Pnl_GL")->Height());
    }

    QTemporaryDir dir;
    Program program;
    Tool* tool = nullptr;
    MainWindow* window = nullptr;
    WindowControls* controls = nullptr;
    std::vector<std::string> errors;
};

TEST_F(RecordWindowTest, RecordedActionsReplayHeadlessToTheSameState) {
    controls->Action(WindowCommand::RecordActions)->trigger();
    ASSERT_TRUE(controls->Recorder().Recording());
    EXPECT_FALSE(controls->Action(WindowCommand::RecordActions)->isEnabled());

    // The panel, as a user works it with the keyboard.
    QTest::keyClick(Find<QCheckBox>("Chk_ShowDetail"), Qt::Key_Space);
    ASSERT_TRUE(Ctl<TCheckBox>(*tool, "Chk_ShowDetail")->Checked());
    QTest::keyClick(Find<QCheckBox>("Chk_DrawText"), Qt::Key_Space);
    QTest::keyClicks(Find<QLineEdit>("Edt_TextData"), " #2");  // typed on: one line, "Robot Test #2"
    QTest::keyClick(Find<QSlider>("Tkb_Light1_Pos_X"), Qt::Key_PageUp);
    QTest::keyClick(Find<QComboBox>("Cmb_TM_GV1"), Qt::Key_Up);
    const int x = Ctl<TTrackBar>(*tool, "Tkb_RBT1_XAxis")->Position();
    QTest::keyClick(Find<QComboBox>("Cmb_RBT1_Pos"), Qt::Key_Down);  // a pose: the handler moves the robot
    ASSERT_NE(Ctl<TTrackBar>(*tool, "Tkb_RBT1_XAxis")->Position(), x);
    {
        Answer<QColorDialog> pick([](QColorDialog* d) {
            d->setCurrentColor(QColor(0x10, 0x20, 0x30));
            d->accept();
        });
        QTest::mouseClick(Find("Shp_Color_Back"), Qt::LeftButton, {}, QPoint(3, 3));
    }
    ASSERT_EQ(Ctl<TShape>(*tool, "Shp_Color_Back")->BrushColor(), 0x302010u);

    // The view: a drag, the wheel, a preset from the menu, and keys of the transfer.
    GLView* view = program.View();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(view, QPoint(120, 90));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(120, 90));
    QWheelEvent wheel(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
    controls->Action(WindowCommand::ViewIso)->trigger();
    QTest::keyClick(view, Qt::Key_Right);                       // one tick: a run starts, paused
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);    // on to the next step
    QTest::keyClick(view, Qt::Key_Plus);                        // speed 2
    QTest::qWait(120);  // a wait worth writing

    {
        Answer<QFileDialog> save([this](QFileDialog* d) { AcceptFile(d, File("session.kvs")); });
        controls->Action(WindowCommand::StopRecording)->trigger();
    }
    ASSERT_FALSE(controls->Recorder().Recording());
    QFile saved(File("session.kvs"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const std::string script = saved.readAll().toStdString();
    for (const char* line : {"\nset Chk_ShowDetail on\n", "\nset Chk_DrawText on\n", "\nset Edt_TextData \"Robot Test #2\"\n",
                             "\nset Cmb_TM_GV1 0\n", "\nset Cmb_RBT1_Pos 1\n", "\ncolor Shp_Color_Back 0x302010\n",
                             "\nset Tkb_X_Angle 120\n", "\nset Tkb_Z_Angle -240\n", "\nwheel 2\n", "\nview iso\n",
                             "\nstep\n", "\nstep next\n", "\nspeed 2\n", "\nwait "})
        EXPECT_NE(script.find(line), std::string::npos) << "no line" << line << "in\n" << script;
    EXPECT_EQ(script.find("set Edt_TextData \"Robot Test \""), std::string::npos) << "one line for the typing";
    EXPECT_EQ(script.find("Tkb_RBT1_"), std::string::npos) << "the pose's handler moved the robot, not the user";
    EXPECT_EQ(script.find("mouse "), std::string::npos) << "the drag is written as the slider moves it made";

    // Played headless from a fresh start, the script reaches every value the window has
    // once its pending frame is drawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Timer(*tool, "Tim_Draw")->Enabled(); }, kWaitMs));
    std::string replay = script + "wait 100\n";
    Expectations(DumpForm(*tool), "", replay);
    QFile file(File("replay.kvs"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(replay.data(), static_cast<qint64>(replay.size()));
    file.close();
    const auto [code, err] = Headless({"--headless", "--script", "replay.kvs", "--size", ViewSize()});
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_EQ(err.toStdString(), "");
}

// The video starts from the window's own settings: its first PNG frame is, byte for byte,
// the snapshot a headless run takes with the same settings at the same moment.
TEST_F(RecordWindowTest, RecordVideoFilmsTheWindowsSettings) {
    QTest::keyClick(Find<QCheckBox>("Chk_DrawFloor"), Qt::Key_Space);
    Ctl<TTrackBar>(*tool, "Tkb_X_Angle")->SetPosition(400);
    VideoRequest request;
    request.Out = File("frames") + '/';
    request.Width = 64;
    request.Height = 48;
    request.Fps = 10;
    request.Ticks = 2;
    QString message;
    ASSERT_EQ(controls->RecordVideo(request, message), VideoOutcome::Written) << message.toStdString();

    QFile moment(File("moment.kvs"));
    ASSERT_TRUE(moment.open(QIODevice::WriteOnly));
    moment.write("set Chk_DrawFloor off\nset Tkb_X_Angle 400\nclick Btn_AnimationStart\nsnapshot at-0.png\n");
    moment.close();
    const auto [code, err] = Headless({"--headless", "--script", "moment.kvs", "--size", "64x48"});
    ASSERT_EQ(code, 0) << err.toStdString();
    QFile frame(File("frames/frame-000000.png")), snapshot(File("at-0.png"));
    ASSERT_TRUE(frame.open(QIODevice::ReadOnly));
    ASSERT_TRUE(snapshot.open(QIODevice::ReadOnly));
    EXPECT_TRUE(frame.readAll() == snapshot.readAll());
}

// Cancel stops the recorder once it is under way: no video, no temporary file.
TEST_F(RecordWindowTest, ACancelledVideoLeavesNothing) {
    VideoRequest request;
    request.Out = File("cycle.mp4");
    request.Width = 64;
    request.Height = 48;
    request.Cycles = 1;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            if (progress && progress->isVisible() && progress->value() >= 10) {
                poll.stop();
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);  // "Cancel"
            }
        }
    });
    poll.start();
    QString message;
    EXPECT_EQ(controls->RecordVideo(request, message), VideoOutcome::Cancelled) << message.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
