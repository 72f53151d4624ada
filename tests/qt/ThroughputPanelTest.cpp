// The Throughput panel on a virtual X server: the tool on screen's figures, the sweep run
// through its widgets and plotted with its knee, the exports written through the
// buttons, a refused file; and the Gantt painter's colours where its hit test says.
#include <gtest/gtest.h>

#include <QAbstractSeries>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "qt/GanttPainter.h"
#include "qt/ThroughputPanel.h"

namespace {

// Drives a shown panel the way a user would: widget values are set, buttons are clicked, and the
// labels, chart series and saved files are read back. Each fixture test gets a fresh panel and
// scratch folder from SetUp, and the panel starts with a tool already loaded, whose figures the
// tests take as their baseline. Saving never opens a dialog, because a hook returns the answer
// field, so a test sets that field before it clicks an export button. The painter test at the end
// needs no panel: it draws a small hand-made schedule into an image and compares pixels with the
// painter's own hit test.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        panel = std::make_unique<ThroughputPanel>();
        panel->resize(1000, 700);
        panel->show();
        // Label visibility is tested later, and a child widget counts as visible only while its
        // window is shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        // The lambda reads answer when it is called, not when it is installed, so one panel can be
        // given a different path before each click.
        panel->AskSaveName = [this](const QString&, const QString&, const QString&) { return answer; };
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Declared before the panel, so it is destroyed after it: the folder outlives the widget that
    // writes there.
    QTemporaryDir dir;
    std::unique_ptr<ThroughputPanel> panel;
    QString answer;  // what the save dialog answers
};

// The first series whose name starts with the prefix, or null. A qobject_cast of null is null too,
// so one assertion in the caller catches both a missing series and one of the wrong type.
QAbstractSeries* SeriesNamed(QChart* chart, const QString& prefix) {
    for (QAbstractSeries* s : chart->series())
        if (s->name().startsWith(prefix)) return s;
    return nullptr;
}

TEST_F(PanelTest, TheToolOnScreen) {
    EXPECT_EQ(panel->DecidingLabel->text(), "process-bound: LL1");
    EXPECT_EQ(panel->CycleLabel->text(), "24.200 s a wafer");
    EXPECT_EQ(panel->RateLabel->text(), "148.8 wafers/h");
    EXPECT_TRUE(panel->SimulatedLabel->text().startsWith("steady at 24.200 s a wafer"))
        << panel->SimulatedLabel->text().toStdString();
    // The terms, the deciding one in bold, each with its sum.
    ASSERT_EQ(panel->Terms->topLevelItemCount(), 5);
    const QTreeWidgetItem* lock = panel->Terms->topLevelItem(4);
    EXPECT_EQ(lock->text(0), "LL1: load lock, one slot");
    EXPECT_TRUE(lock->font(0).bold());
    EXPECT_FALSE(panel->Terms->topLevelItem(0)->font(0).bold());
    EXPECT_EQ(lock->child(0)->text(0), "pump down");
    // The chart shows the lot: hovering the first row names a robot's interval.
    const QSize size = panel->Gantt->sizeHint();
    EXPECT_GT(size.width(), 600);
    EXPECT_EQ(panel->Gantt->size(), size);
    bool named = false;
    // Goes down the middle column one pixel at a time and stops at the first interval text that
    // begins with the robot's name, so the test doesn't depend on row heights or margins.
    for (int y = 0; y < size.height() && !named; ++y)
        named = panel->Gantt->TextAt(QPoint(size.width() / 2, y)).startsWith("RBT1 ");
    EXPECT_TRUE(named);
}

TEST_F(PanelTest, SweepThroughItsWidgetsWithTheKneeMarked) {
    panel->StepBox->setCurrentIndex(0);
    // The range has to straddle the knee. At 5 s the chambers need (5 + 23.65) / 2 = 14.325 s,
    // below the lock's 24.20; at 40 s they need 31.825 s, above it.
    panel->FromBox->setValue(5);
    panel->ToBox->setValue(40);
    QTest::mouseClick(panel->SweepButton, Qt::LeftButton);
    QChart* chart = panel->Chart->chart();
    auto* analysis = qobject_cast<QLineSeries*>(SeriesNamed(chart, "analysis"));
    auto* simulated = qobject_cast<QScatterSeries*>(SeriesNamed(chart, "simulated"));
    auto* knee = qobject_cast<QScatterSeries*>(SeriesNamed(chart, "knee"));
    ASSERT_TRUE(analysis && simulated && knee);
    EXPECT_EQ(analysis->count(), ThroughputPanel::kSweepPoints);
    EXPECT_EQ(simulated->count(), ThroughputPanel::kSweepPoints);
    EXPECT_DOUBLE_EQ(analysis->at(0).x(), 5);
    EXPECT_DOUBLE_EQ(analysis->at(ThroughputPanel::kSweepPoints - 1).x(), 40);
    // (p + 23.65) / 2 meets the lock's 24.20 at p = 24.75.
    ASSERT_EQ(knee->count(), 1);
    EXPECT_NEAR(knee->at(0).x(), 24.75, 1e-6);
    // The y axis is a rate, not a time: 3600 / 24.2 is about 148.76, which the label rounds to
    // 148.8.
    EXPECT_NEAR(knee->at(0).y(), 3600 / 24.2, 1e-6);
    EXPECT_EQ(panel->KneeLabel->text(),
              "Knee at 24.750 s (148.8 wafers/h): process-bound: LL1 below it, process-bound: PM1/PM2 above.");
}

TEST_F(PanelTest, ExportsWholeThroughTheButtons) {
    answer = Path("chart.svg");
    QTest::mouseClick(panel->SvgButton, Qt::LeftButton);
    QFile svg(answer);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    EXPECT_TRUE(text.startsWith("<?xml")) << text.left(40).toStdString();
    EXPECT_TRUE(text.contains("</svg>"));
    EXPECT_TRUE(text.contains("process-bound: LL1"));  // the title

    answer = Path("chart.png");
    QTest::mouseClick(panel->PngButton, Qt::LeftButton);
    const QImage png(answer);
    ASSERT_FALSE(png.isNull());
    // Twice the natural size in both directions, so four times the pixels.
    EXPECT_EQ(png.size(), panel->Gantt->sizeHint() * 2);

    answer = Path("schedule.csv");
    QTest::mouseClick(panel->CsvButton, Qt::LeftButton);
    QFile csv(answer);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The file is opened without the Text flag, so the carriage return survives and the line
    // ending itself is checked.
    EXPECT_EQ(csv.readLine(), "resource,kind,start,end,state,activity,wafer\r\n");
    EXPECT_EQ(panel->MessageLabel->text(), "Saved " + answer);

    // Somewhere it cannot write: said so, and nothing left there.
    answer = Path("no/such/folder/chart.svg");
    QTest::mouseClick(panel->SvgButton, Qt::LeftButton);
    EXPECT_TRUE(panel->MessageLabel->text().startsWith("Not saved to " + answer))
        << panel->MessageLabel->text().toStdString();
    EXPECT_FALSE(QFile::exists(answer));
    // A cancelled dialog writes nothing and says nothing new.
    answer.clear();
    QTest::mouseClick(panel->CsvButton, Qt::LeftButton);
    // This is still the message of the failed SVG export; a CSV that had been written would have
    // replaced it with "Saved".
    EXPECT_TRUE(panel->MessageLabel->text().startsWith("Not saved to "));
}

TEST_F(PanelTest, ARefusedFileSaysWhyAndKeepsTheTool) {
    const QString bad = Path("bad.json");
    {
        // The inner block closes the file, which flushes it to disk before the panel reads it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            R"({"robot": {"arms": 1, "pick": 2, "place": 2, "move": 1}, "steps": [{"chambers": 0, "process": 5}]})");
    }
    EXPECT_FALSE(panel->LoadFile(bad));
    EXPECT_TRUE(panel->MessageLabel->isVisible());
    EXPECT_EQ(panel->MessageLabel->text(), bad + ": steps[0].chambers: must be a whole number of at least 1, not 0");
    EXPECT_EQ(panel->DecidingLabel->text(), "process-bound: LL1");

    // One step of one chamber, 60 s, one arm: p + 4w + 3v = 71 s.
    const QString good = Path("one-step.json");
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            R"({"robot": {"arms": 1, "pick": 2, "place": 2, "move": 1}, "steps": [{"chambers": 1, "process": 60}]})");
    }
    // Loading after a refusal also has to clear the earlier message and rebuild the step list. The
    // cycle is 60 + 4 * 2 + 3 * 1 = 71.
    ASSERT_TRUE(panel->LoadFile(good));
    EXPECT_FALSE(panel->MessageLabel->isVisible());
    EXPECT_EQ(panel->DecidingLabel->text(), "process-bound: PM1");
    EXPECT_EQ(panel->CycleLabel->text(), "71.000 s a wafer");
    EXPECT_EQ(panel->StepBox->count(), 1);
    EXPECT_EQ(panel->StepBox->itemText(0), "1. PM1");
}

// Where the hit test finds an interval, the painter has filled it in its state's colour.
TEST(GanttPainterTest, EachStateInItsColourWhereTheHitTestFindsIt) {
    flow::Schedule s;
    s.lot = 1;
    flow::Track t{"PM1", "chamber", {}};
    t.intervals = {{0, 1000, flow::State::Busy, "processing W1", 0},
                   {1000, 2000, flow::State::Blocked, "W1 done, waiting for robot", 0},
                   {2000, 3000, flow::State::Idle, "", -1}};
    s.tracks.push_back(t);
    const GanttPainter painter(s, "test");
    const QSize size = painter.NaturalSize();
    // At natural size one painter unit is one pixel, so hit-test coordinates can be used directly
    // as pixel positions.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter must be finished before the image is read, hence the block.
        QPainter p(&image);
        painter.Paint(p, QRectF(QPointF(0, 0), size));
    }
    int probed = 0;
    for (int y = 1; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); x += 7) {
            const flow::Interval* here = painter.At(QPointF(x + 0.5, y + 0.5), QRectF(QPointF(0, 0), size));
            // The row's top lines, clear of the wafer labels, away from the edges between intervals.
            if (!here || painter.At(QPointF(x + 0.5, y - 2.5), QRectF(QPointF(0, 0), size))) continue;
            // Compares addresses, not contents: 4 pixels to either side the hit test must return
            // the very same interval, which keeps blended edges out.
            if (painter.At(QPointF(x - 3.5, y + 0.5), QRectF(QPointF(0, 0), size)) != here ||
                painter.At(QPointF(x + 4.5, y + 0.5), QRectF(QPointF(0, 0), size)) != here)
                continue;
            // Colour depends on the text as well as the state; of the three intervals only the
            // busy one starts with "processing".
            const QColor want = GanttPainter::StateColor(here->state, here->what.starts_with("processing"));
            EXPECT_EQ(image.pixelColor(x, y + 1), want) << "at " << x << "," << y + 1 << " " << here->what;
            ++probed;
        }
    }
    // The checks sit behind two skips, so without this count a hit test that found nothing would
    // pass.
    EXPECT_GT(probed, 30);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Widgets need a QApplication, so it is created before the tests run and outlives them.
    // GoogleTest goes first and removes its own flags from argv.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
