// The transfer at double speed in the real window on a virtual X server: started and sped
// up through the widgets, every tick run by a Qt timer and drawn through the real view.
// Each tick keeps all 50 wafers in exactly one place and breaks no interlock. The first cycle warms up (Mesa
// compiles a shader variant for each new combination of states, Qt fills its caches:
// some 4 MB that come to rest within the cycle); over the whole cycle after it, the
// resident memory of the last quarter is no higher than the first quarter's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/ToolFixture.h"
#include "qt/MainWindow.h"
#include "qt/Program.h"
#include "tests/app/WaferInvariants.h"

namespace {

using namespace wafers;

// VmRSS of /proc/self/status, in kB.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// The allocator keeps freed pages and hands them back in its own time (the second cycle
// swings by about 1 MB): a margin for that. A leak of 4 kB a tick, tried, shows as 1.9 MB.
constexpr long kMarginKb = 1536;
constexpr int kTicks = 2 * kCycleTicks;  // the warm-up cycle, then the measured one
// Generous for a loaded machine: a cycle takes about half a minute at 25 ms a tick.
constexpr int kWaitMs = 20 * 60 * 1000;

TEST(WindowSoak, ACycleAtDoubleSpeedKeepsWafersAndMemoryFlat) {
    Program program;
    std::vector<std::string> errors;
    program.Application().ShowError = [&](const std::string& message) { errors.push_back(message); };
    ASSERT_TRUE(program.Start());
    Tool* tool = program.Core();
    MainWindow* window = program.Window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.View()->FramesPresented() > 0; }, 5000));

    // Each tick as it happens: where the wafers are and what is resident.
    std::vector<long> resident;
    std::string fault;
    TTimer* animation = Timer(*tool, "Tim_Animation");
    const TNotifyEvent step = animation->OnTimer;
    animation->OnTimer = [&](TObject* sender) {
        step(sender);
        resident.push_back(ResidentKb());
        if (fault.empty()) {
            if (Count(tool->LookNow()) != kWafers) fault = "a wafer lost or made at " + Where(tool->State());
            if (const auto& breaches = tool->Tracking().Breaches(); !breaches.empty())
                fault = Where(tool->State()) + ": " + Describe(breaches);
        }
        if (static_cast<int>(resident.size()) == kTicks) Ctl<TButton>(*tool, "Btn_AnimationStart")->Click();
    };

    auto* x2 = window->findChild<QCheckBox*>("Chk_x2");
    auto* start = window->findChild<QPushButton*>("Btn_AnimationStart");
    ASSERT_NE(x2, nullptr);
    ASSERT_NE(start, nullptr);
    QTest::mouseClick(x2, Qt::LeftButton);
    ASSERT_EQ(animation->Interval(), 25);
    const int framesBefore = program.View()->FramesPresented();
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(tool->State().AnimRunning);
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<int>(resident.size()) >= kTicks; }, kWaitMs))
        << resident.size() << " ticks";
    EXPECT_FALSE(tool->State().AnimRunning);
    EXPECT_EQ(start->text(), "Anime Start");
    EXPECT_EQ(fault, "");
    EXPECT_EQ(errors, std::vector<std::string>{});

    const std::vector<long> measured(resident.end() - kCycleTicks, resident.end());
    const std::size_t quarter = measured.size() / 4;
    const long first = *std::max_element(measured.begin(), measured.begin() + quarter);
    const long last = *std::max_element(measured.end() - quarter, measured.end());
    std::printf(
        "second cycle, resident at most %ld kB in its first quarter, %ld kB in its last; frames presented: %d\n", first,
        last, program.View()->FramesPresented() - framesBefore);
    std::printf("resident every quarter cycle from the start (kB):");
    for (std::size_t k = 0; k < resident.size(); k += quarter) std::printf(" %ld", resident[k]);
    std::printf(" %ld\n", resident.back());
    EXPECT_LE(last, first + kMarginKb) << "resident memory grew by " << last - first << " kB over the second cycle";
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
