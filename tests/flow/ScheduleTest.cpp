// The simulated schedule: each resource's time told whole (idle, busy, blocked), the
// waits with their reasons where they happen, and the schedule's CSV.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/Report.h"
#include "flow/Simulation.h"

namespace {

using namespace flow;

Tool OneStep(int arms, int chambers, Ms process) {
    Tool t;
    t.name = "one step";
    t.robots.push_back({"robot", arms, 2000, 2000, 1000, arms == 2 ? 500 : 0});
    t.loadLock.name = "LL";
    Step s;
    for (int k = 0; k < chambers; ++k) s.chambers.push_back("PM" + std::to_string(k + 1));
    s.name = "PM";
    s.process = process;
    t.steps.push_back(s);
    return t;
}

const Track& TrackOf(const Schedule& s, const std::string& name) {
    for (const Track& t : s.tracks)
        if (t.name == name) return t;
    throw std::runtime_error("no track " + name);
}

// Every track from 0 to the same end, interval after interval with no gap or overlap,
// and its three totals add up to it.
void ExpectWhole(const Schedule& s) {
    ASSERT_FALSE(s.tracks.empty());
    const Ms end = s.tracks.front().intervals.back().end;
    EXPECT_GE(end, s.end);
    for (const Track& t : s.tracks) {
        Ms at = 0;
        for (const Interval& i : t.intervals) {
            EXPECT_EQ(i.start, at) << t.name;
            EXPECT_GT(i.end, i.start) << t.name;
            at = i.end;
        }
        EXPECT_EQ(at, end) << t.name;
        EXPECT_EQ(t.idle + t.busy + t.blocked, end) << t.name;
    }
}

TEST(Schedule, EveryResourceAccountedForWhole) {
    for (const Tool& t : {OneStep(1, 1, 60000), OneStep(2, 3, 20000), DefaultTool()}) {
        SCOPED_TRACE(t.name);
        const Schedule s = Simulate(BuildModel(t), t.lot);
        ExpectWhole(s);
        // Every wafer leaves, in order.
        for (std::size_t x = 1; x < s.exits.size(); ++x) EXPECT_GT(s.exits[x], s.exits[x - 1]);
    }
}

// One arm, one chamber of 60 s: the robot brings W1 in (pick 0-2, move 2-3, place 3-5),
// then waits at the chamber, blocked, until W1 is done at 65; the chamber loads, works
// and then holds W1 no longer than that.
TEST(Schedule, TheRobotWaitsForTheProcessBlocked) {
    const Schedule s = Simulate(BuildModel(OneStep(1, 1, 60000)), 3);
    const Track& robot = TrackOf(s, "robot");
    ASSERT_GE(robot.intervals.size(), 4u);
    EXPECT_EQ(robot.intervals[0].what, "pick W1 from LL in");
    EXPECT_EQ(robot.intervals[1].what, "move to PM1");
    EXPECT_EQ(robot.intervals[2].what, "place W1 in PM1");
    const Interval& wait = robot.intervals[3];
    EXPECT_EQ(wait.state, State::Blocked);
    EXPECT_EQ(wait.what, "waiting for PM1 to finish W1");
    EXPECT_EQ(wait.start, 5000);
    EXPECT_EQ(wait.end, 65000);
    const Track& pm = TrackOf(s, "PM1");
    EXPECT_EQ(pm.intervals[0].state, State::Idle);
    EXPECT_EQ(pm.intervals[1].what, "loading W1");
    EXPECT_EQ(pm.intervals[2].what, "processing W1");
    EXPECT_EQ(pm.intervals[2].start, 5000);
    EXPECT_EQ(pm.intervals[2].end, 65000);
    EXPECT_EQ(pm.intervals[3].what, "unloading W1");  // no wait: the robot was there
}

// The tool on screen: its lock serves both robots in turn, pumping down before the VAC
// robot's visit and venting before the ATM robot's; each robot waits for it, and it for
// the robot whose visit is under way.
TEST(Schedule, TheLoadLockGoesRoundBetweenTheRobots) {
    const Tool t = DefaultTool();
    const Schedule s = Simulate(BuildModel(t), t.lot);
    const Track& lock = TrackOf(s, "LL1");
    std::vector<std::string> firstWafer;
    for (const Interval& i : lock.intervals)
        if (i.wafer == 0) firstWafer.push_back(i.what);
    // Between RBT2 taking W2 out and bringing W1 back the lock waits, open to the vacuum.
    EXPECT_EQ(firstWafer, (std::vector<std::string>{"loading W1", "pumping down with W1", "unloading W1",
                                                    "waiting for RBT2 to bring W1", "loading W1", "venting with W1",
                                                    "unloading W1"}));
    bool vacWaitsForPump = false, atmWaitsForVent = false;
    for (const Interval& i : TrackOf(s, "RBT2").intervals) vacWaitsForPump |= i.what == "waiting for LL1 to pump down";
    for (const Interval& i : TrackOf(s, "RBT1").intervals) atmWaitsForVent |= i.what == "waiting for LL1 to vent";
    EXPECT_TRUE(vacWaitsForPump);
    EXPECT_TRUE(atmWaitsForVent);
}

TEST(Schedule, CsvOneIntervalALine) {
    Tool t = OneStep(1, 1, 10000);
    t.steps[0].chambers = {"Etch, left"};  // a name that needs quotes
    const Schedule s = Simulate(BuildModel(t), 2);
    const std::string csv = ScheduleCsv(s);
    EXPECT_TRUE(csv.starts_with("resource,kind,start,end,state,activity,wafer\r\n"));
    EXPECT_NE(csv.find("\r\nrobot,robot,0.000,2.000,busy,pick W1 from LL in,W1\r\n"), std::string::npos);
    EXPECT_NE(csv.find("\r\n\"Etch, left\",chamber,3.000,5.000,busy,loading W1,W1\r\n"), std::string::npos);
    std::size_t lines = 0;
    for (const Track& tr : s.tracks) lines += tr.intervals.size();
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')), lines + 1);
}

}  // namespace
