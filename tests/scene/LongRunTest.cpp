// The transfer animation for 25 whole cycles on the off-screen surface, every frame drawn:
// each tick keeps all 50 wafers in exactly one place and no valve shut on an arm, and the
// resident memory stays flat from the second cycle on.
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
    TForm1 form(env);
    form.OnCreate(&form);
    form.OnShow(&form);
    clock.Advance(100);
    form.Chk_x2->SetChecked(true);
    form.Btn_AnimationStart->Click();

    Tracker tracker;
    long afterFirst = 0;
    constexpr int kCycles = 25;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        for (int tick = 0; tick < kCycleTicks; ++tick) {
            clock.Advance(form.Tim_Animation->Interval());
            const Occupancy now = Look(form);
            ASSERT_EQ(Count(now), kWafers) << Where(form);
            const std::string moved = tracker.Follow(now);
            ASSERT_TRUE(moved.empty()) << Where(form) << ": " << moved;
            const std::string arm = ArmProblem(form);
            ASSERT_TRUE(arm.empty()) << Where(form) << ": " << arm;
        }
        if (cycle == 0) afterFirst = ResidentBytes();
    }
    EXPECT_EQ(form.AnimSlot, 0);
    for (int port = 0; port < 2; ++port)
        for (int slot = 0; slot < kFoupSlotCount; ++slot)
            EXPECT_EQ(tracker.route[Lp(port, slot)], ExpectedRoute(port, slot, 1)) << "LP" << port + 1 << " slot " << slot + 1;
    const long growth = ResidentBytes() - afterFirst;
    std::printf("resident after cycle 1: %ld kB, growth over %d more cycles: %ld kB, frames: %d\n", afterFirst / 1024,
                kCycles - 1, growth / 1024, surface.FramesPresented());
    EXPECT_LT(growth, 4L << 20) << "resident memory grew by " << growth / 1024 << " kB";
}

}  // namespace
