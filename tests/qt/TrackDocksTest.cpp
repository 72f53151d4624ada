// The Wafers and Events panels, the interlock line and the overlay switch in the real
// window on a virtual X server: the VAC arm posed into a shut GV3 turns the line red and
// outlines the valve on screen until the valve opens; the panels follow the transfer;
// the export writes what the log holds.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QDockWidget>
#include <QScrollBar>
#include <QTableView>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/ToolFixture.h"
#include "qt/MainWindow.h"
#include "qt/Program.h"
#include "qt/EventsModel.h"
#include "qt/TrackPanels.h"
#include "qt/TrackDocks.h"

namespace {

constexpr int kWaitMs = 5000;

class TrackDocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Start());
        tool = program.Core();
        window = program.Window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // A plain QObject of the window, found by its name (it has no meta-object of its own).
        track = static_cast<TrackDocks*>(window->findChild<QObject*>(QStringLiteral("TrackDocks")));
        ASSERT_NE(track, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return program.View()->FramesPresented() > 0; }, kWaitMs));
    }

    // Pure red pixels the screen shows over the view.
    int RedOnScreen() const {
        QWidget* view = window->findChild<QWidget*>(QStringLiteral("Pnl_GL"));
        const QPoint g = view->mapToGlobal(QPoint(0, 0));
        const QImage img = view->screen()->grabWindow(0, g.x(), g.y(), view->width(), view->height()).toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == qRgb(255, 0, 0);
        return n;
    }
    // Waits for the frames a change asked for to reach the screen.
    void Settle() {
        const int frames = program.View()->FramesPresented();
        static_cast<void>(QTest::qWaitFor([&] { return program.View()->FramesPresented() > frames; }, 500));
        QTest::qWait(100);
    }

    Program program;
    Tool* tool = nullptr;
    MainWindow* window = nullptr;
    TrackDocks* track = nullptr;
};

TEST_F(TrackDocksTest, VacInAShutGv3TurnsTheLineRedAndOutlinesTheValveUntilItOpens) {
    EXPECT_EQ(track->Line()->text(), "Interlocks: none broken");
    EXPECT_EQ(RedOnScreen(), 0);

    Ctl<TComboBox>(*tool, "Cmb_RBT2_Pos")->SelectAsUser(7);  // PM1-Ext(Up), GV3 shut as at start
    Settle();
    EXPECT_EQ(track->Line()->text(), "Interlock: VAC arm reaches into PM1 through GV3, which is not open");
    EXPECT_TRUE(track->Line()->styleSheet().contains("#d00000"));
    EXPECT_GT(RedOnScreen(), 100);

    track->OverlayAction()->trigger();  // View > Interlock overlay, off
    Settle();
    EXPECT_FALSE(tool->OverlayOn());
    EXPECT_EQ(RedOnScreen(), 0);
    tool->SetOverlayOn(true);  // as a script would: the menu follows
    EXPECT_TRUE(track->OverlayAction()->isChecked());

    Ctl<TComboBox>(*tool, "Cmb_TM_GV3")->SelectAsUser(0);  // Open
    Settle();
    EXPECT_EQ(track->Line()->text(), "Interlocks: none broken");
    EXPECT_EQ(RedOnScreen(), 0);
}

TEST_F(TrackDocksTest, ThePanelsFollowTheTransferWaferByWafer) {
    EXPECT_TRUE(track->WafersDock()->isHidden()) << "the window opens as designed";
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_F9);  // View > Wafers panel
    track->EventsDock()->toggleViewAction()->trigger();  // View > Events panel
    ASSERT_TRUE(QTest::qWaitFor([&] { return track->WafersDock()->isVisible() && track->EventsDock()->isVisible(); },
                                kWaitMs));
    Ctl<TButton>(*tool, "Btn_AnimationStart")->Click();
    Ctl<TButton>(*tool, "Btn_AnimationStart")->Click();  // stopped at its start: the ticks below are the test's
    WaferMap* map = track->Wafers()->Map();
    const QPoint atm = map->PlaceRect(track::kAtmHand).center();
    const QPoint slot1 = map->PlaceRect(track::SlotPlace(0, 0)).center();
    const auto& wafers = tool->Tracking().Wafers();
    const int first = wafers.WaferAt(track::SlotPlace(0, 0));
    EXPECT_EQ(map->WaferAt(slot1), first);
    EXPECT_EQ(map->WaferAt(atm), -1);

    for (int t = 0; t < 39; ++t) Timer(*tool, "Tim_Animation")->OnTimer(Timer(*tool, "Tim_Animation"));  // to the pick of LP1-01
    EXPECT_EQ(map->WaferAt(atm), first);
    EXPECT_EQ(map->WaferAt(slot1), -1);
    EXPECT_EQ(map->ColorAt(track::kAtmHand), QColor(0xd0, 0xd0, 0xd0));  // needs processing
    EXPECT_TRUE(HistoryText(*tool, first).contains("ATM")) << HistoryText(*tool, first).toStdString();
    EXPECT_EQ(track->Events()->Model()->rowCount(), static_cast<int>(tool->Tracking().Events().Kept().size()));
    const QModelIndex last = track->Events()->Model()->index(track->Events()->Model()->rowCount() - 1, 2);
    EXPECT_EQ(last.data().toString(), "pick");

    // On to PM1 under the plasma: the wafer turns orange there.
    while (!(tool->State().AnimStep == 37 && tool->State().AnimTick == 0)) Timer(*tool, "Tim_Animation")->OnTimer(Timer(*tool, "Tim_Animation"));
    EXPECT_EQ(map->WaferAt(map->PlaceRect(track::kPm1).center()), first);
    EXPECT_EQ(map->ColorAt(track::kPm1), QColor(0xff, 0xa7, 0x26));
    EXPECT_TRUE(track->Wafers()->Summary().startsWith("In the tool: 50"));

    // The newest event is in sight once the table has been laid out.
    QTest::qWait(200);
    auto* table = window->findChild<QTableView*>("EventsTable");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->indexAt(QPoint(5, table->viewport()->height() - 3)).row(), table->model()->rowCount() - 1);
}

TEST_F(TrackDocksTest, ExportWritesTheLogOrSaysWhyNot) {
    Ctl<TComboBox>(*tool, "Cmb_LL1_DV")->SelectAsUser(0);
    const auto file = std::filesystem::temp_directory_path() / "kelvorin-export-test.jsonl";
    ASSERT_EQ(ExportEventsTo(*tool, QString::fromStdString(file.string())), "");
    std::ifstream in(file);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_NE(line.find("\"event\":\"valve-open\""), std::string::npos) << line;
    std::filesystem::remove(file);
    EXPECT_EQ(ExportEventsTo(*tool, "no/such/folder/ev.csv"),
              "cannot write 'no/such/folder/ev.csv': No such file or directory");
}

// Not a check: the picture of the README, made by hand under a virtual display:
//   KELVORIN_PICTURE=docs/wafers-and-interlock.png xvfb-run -a -s "-screen 0 1600x1200x24"
//   build/tests/qt/test_qt --gtest_also_run_disabled_tests --gtest_filter='*ReadmePicture*'
TEST_F(TrackDocksTest, DISABLED_ReadmePicture) {
    const char* out = std::getenv("KELVORIN_PICTURE");
    ASSERT_NE(out, nullptr);
    Ctl<TButton>(*tool, "Btn_AnimationStart")->Click();
    Ctl<TButton>(*tool, "Btn_AnimationStart")->Click();
    // The first wafer pair under way: A back from PM1 on the VAC hand, B in PM2 under plasma.
    while (!(tool->State().AnimStep == 63 && tool->State().AnimTick == 5)) Timer(*tool, "Tim_Animation")->OnTimer(Timer(*tool, "Tim_Animation"));
    track->WafersDock()->show();
    track->EventsDock()->show();
    window->resize(1260, 980);  // room for the panels beside and under the view
    Ctl<TComboBox>(*tool, "Cmb_TM_GV3")->SelectAsUser(1);  // GV3 shut on the VAC arm by hand
    track->Wafers()->Map()->OnSelect(tool->Tracking().Wafers().WaferAt(track::kVacHand));
    QTest::qWait(500);
    const QRect frame = window->geometry();
    const QImage shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    ASSERT_TRUE(shot.save(QString::fromLocal8Bit(out)));
}

}  // namespace
