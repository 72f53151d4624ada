// A script played in the real window on a virtual X server: real waits that leave the
// event loop turning, snapshots of the view as presented, and a failing line shown in
// the error box while the window stays.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/ToolFixture.h"
#include "qt/MainWindow.h"
#include "qt/Program.h"
#include "qt/ScriptPlayer.h"

namespace {

namespace fs = std::filesystem;

class ScriptWindow : public ::testing::Test {
protected:
    void SetUp() override {
        auto v = std::make_unique<GLView>();
        v->KeepFrames = true;  // as the program's entry sets it for a script
        view = v.get();
        program = std::make_unique<Program>(std::move(v));
        program->Application().ShowError = [this](const std::string& message) { errors.push_back(message); };
        ASSERT_TRUE(program->Start());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(program->Window()));
        dir = fs::temp_directory_path() / ("kelvorin-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        player.reset();
        program.reset();
        fs::remove_all(dir);
    }

    // Writes the script and plays it to its end.
    void Play(const std::string& text) {
        script = (dir / "test.kvs").string();
        std::ofstream(script) << text;
        player = std::make_unique<ScriptPlayer>(*program, *view, script);
        player->Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return player->Finished(); }, 20000));
    }
    std::string File(const char* name) const { return (dir / name).string(); }

    GLView* view = nullptr;
    std::unique_ptr<Program> program;
    std::unique_ptr<ScriptPlayer> player;
    std::vector<std::string> errors;
    fs::path dir;
    std::string script;
};

TEST_F(ScriptWindow, WaitsInRealTimeWhileTheWindowRunsAndStaysOpen) {
    QElapsedTimer clock;
    clock.start();
    Play("set Tkb_Zoom -200\nclick Btn_AnimationStart\nwait 600\nclick Btn_AnimationStart\n"
         "snapshot " + File("a.png") + "\nresize 500 250\nwait 400\nsnapshot " + File("b.png") + "\n"
         "expect state.Zoom -2\nexpect controls.Pnl_GL.Width 500\n");
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_GE(clock.elapsed(), 1000);
    // The animation timer ticked during the wait: the loop kept turning.
    Tool* tool = program->Core();
    ASSERT_NE(tool, nullptr);
    EXPECT_GT(tool->State().AnimStep * 1000 + tool->State().AnimTick, 0);
    const QImage a(QString::fromStdString(File("a.png")));
    const QImage b(QString::fromStdString(File("b.png")));
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(a.size(), QSize(598, 300));
    EXPECT_EQ(b.size(), QSize(500, 250));  // a size above the window's minimum
    EXPECT_FALSE(a.hasAlphaChannel());
    EXPECT_TRUE(program->Window()->isVisible());
}

TEST_F(ScriptWindow, AFailingLineIsShownAndEndsTheScriptButNotTheWindow) {
    Play("set Tkb_Zoom -200\nexpect state.Zoom 5\nset Tkb_Zoom 0\n");
    EXPECT_EQ(errors, std::vector<std::string>{script + ":2: expect state.Zoom: got -2, want 5"});
    EXPECT_EQ(Ctl<TTrackBar>(*program->Core(), "Tkb_Zoom")->Position(), -200);
    errors.clear();
    // A fault the check finds runs nothing at all.
    Play("set Tkb_Zoom -100\nsnapshot " + File("c.png") + "\nfrob\n");
    EXPECT_EQ(errors, std::vector<std::string>{script + ":3: unknown command 'frob'"});
    EXPECT_EQ(Ctl<TTrackBar>(*program->Core(), "Tkb_Zoom")->Position(), -200);
    EXPECT_FALSE(fs::exists(File("c.png")));
    EXPECT_TRUE(program->Window()->isVisible());
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
