// The transfer animation for 25 whole cycles on the off-screen surface, every frame drawn,
// checked through the window's own tracker and interlocks: each tick keeps all 50 wafers
// in one place each and breaks no rule; every wafer ends its route processed, with no
// interlock raised over the whole run; the resident memory stays flat from the second
// cycle on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "app/Form1.h"
#include "gl/EglSurface.h"
#include "tests/app/WaferInvariants.h"

namespace {

using namespace wafers;

long ResidentBytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

TEST(LongRun, TwentyFiveCyclesKeepEveryWaferAndFlatMemory) {
    EglSurface surface{598, 300};
    VirtualTimerHost clock;
    FormEnvironment env;
    env.Timers = &clock;
    env.View = &surface;
    Tool tool(env);
    TForm1& form = tool.Panel();
    form.OnCreate(&form);
    form.OnShow(&form);
    clock.Advance(100);
    form.Chk_x2->SetChecked(true);
    form.Btn_AnimationStart->Click();

    const track::Monitor& monitor = form.Tracking();
    long afterFirst = 0;
    constexpr int kCycles = 25;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        for (int tick = 0; tick < kCycleTicks; ++tick) {
            clock.Advance(form.Tim_Animation->Interval());
            ASSERT_EQ(Count(form.LookNow()), kWafers) << Where(form.State);
            ASSERT_EQ(monitor.Wafers().InTool(), kWafers) << Where(form.State);
            ASSERT_TRUE(monitor.Breaches().empty()) << Where(form.State) << ": " << Describe(monitor.Breaches());
        }
        if (cycle == 0) afterFirst = ResidentBytes();
    }
    EXPECT_EQ(form.State.AnimSlot, 0);
    for (int port = 0; port < 2; ++port)
        for (int slot = 0; slot < kFoupSlotCount; ++slot) {
            const track::Wafer* w = monitor.Wafers().Find(track::PlaceName(track::SlotPlace(port, slot)));
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(RouteOf(*w), ExpectedRoute(port, slot)) << w->Id;
            EXPECT_EQ(w->Processing, track::ProcessingState::Processed) << w->Id;
        }
    int raised = 0, madeOrLost = 0;
    for (const track::Event& e : monitor.Events().Kept()) {
        raised += e.Kind == track::EventKind::InterlockRaised;
        madeOrLost += e.Kind == track::EventKind::Added || e.Kind == track::EventKind::Removed;
    }
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(madeOrLost, 0);
    EXPECT_EQ(monitor.Tick(), kCycles * kCycleTicks);
    const long growth = ResidentBytes() - afterFirst;
    std::printf("resident after cycle 1: %ld kB, growth over %d more cycles: %ld kB, frames: %d\n", afterFirst / 1024,
                kCycles - 1, growth / 1024, surface.FramesPresented());
    EXPECT_LT(growth, 4L << 20) << "resident memory grew by " << growth / 1024 << " kB";
}

}  // namespace
