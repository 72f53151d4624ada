// The interlock rules on hand-made poses: each pose breaks exactly its rule, with its
// message and outline, and undoing it clears the rule; the monitor logs both.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/track/HandTool.h"
#include "track/Interlocks.h"
#include "track/Monitor.h"

namespace {

using motion::AtmRow;
using motion::VacRow;

// Turns a list of breaches into text for failure messages and for comparison. An empty list gives
// " none", with the leading space, and the tests below compare against exactly that string, so the
// two must change together.
std::string Describe(const std::vector<track::Breach>& breaches) {
    std::string out;
    for (const auto& b : breaches) out += "\n  " + b.rule + " (" + b.where + "): " + b.message;
    return out.empty() ? " none" : out;
}

// One row of the pose table: how to break a rule, how to lift the breach again, and what the one
// breach must say. The test compares each text for exact equality, so a reworded message in the
// rules needs the same change here.
struct PoseCase {
    const char* name;
    // Both work on the same tool, `undo` after `make`, so `undo` sets only what lifts the breach.
    // That may be the station or the arm: VacIntoClosedGV3 opens the valve and leaves the arm
    // extended, while AtmIntoAbsentFoup retracts the arm and leaves the FOUP absent.
    std::function<void(HandTool&)> make, undo;
    const char* rule;
    const char* where;
    const char* message;
    Mark mark;
};

// clang-format off
const PoseCase kPoses[] = {
    {"VacIntoClosedGV3",
     [](HandTool& t) { t.Vac(VacRow("PM1-Ext(Up)")); },
     [](HandTool& t) { t.s.GateValve[2] = kValveOpen; },
     "valve-not-open", "VAC at PM1", "VAC arm reaches into PM1 through GV3, which is not open", Mark::GateValve3},
    {"VacIntoMovingGV1",
     [](HandTool& t) { t.Vac(VacRow("L/L1-Ext(Dn)")); t.s.GateValve[0] = kValveMoving; },
     [](HandTool& t) { t.Vac(VacRow("L/L1-Ret(Dn)")); },
     "valve-not-open", "VAC at L/L1", "VAC arm reaches into L/L1 through GV1, which is not open", Mark::GateValve1},
    {"VacIntoPM1TurnedTheOtherWay",  // -180 degrees faces PM1 as well as +180
     [](HandTool& t) { t.Vac(VacRow("PM1-Ext(Dn)")); t.s.RbtT[1] = -180.0f; },
     [](HandTool& t) { t.s.GateValve[2] = kValveOpen; },
     "valve-not-open", "VAC at PM1", "VAC arm reaches into PM1 through GV3, which is not open", Mark::GateValve3},
    {"AtmIntoClosedDoorValve",
     [](HandTool& t) { t.Atm(AtmRow("L/L1-Ext(Up)")); },
     [](HandTool& t) { t.s.LlDoorValve = kValveOpen; },
     "valve-not-open", "ATM at L/L1", "ATM arm reaches into L/L1 through DV, which is not open", Mark::DoorValve},
    {"AtmIntoUndockedFoup",
     [](HandTool& t) { t.s.LpDock[0] = false; t.Atm(AtmRow("LP1-Ext(Dn)")); },
     [](HandTool& t) { t.s.LpDock[0] = true; },
     "foup-not-ready", "ATM at LP1", "ATM arm reaches into LP1, whose FOUP is not docked", Mark::LoadPort1},
    {"AtmIntoAbsentFoup",
     [](HandTool& t) { t.s.LpFoup[1] = false; t.Atm(AtmRow("LP2-Ext(Up)")); },
     [](HandTool& t) { t.Atm(AtmRow("LP2-Ret(Up)")); },
     "foup-not-ready", "ATM at LP2", "ATM arm reaches into LP2, whose FOUP is absent", Mark::LoadPort2},
    {"WaferOnPinsNotUpUnderTheVacArm",
     [](HandTool& t) { t.s.GateValve[2] = kValveOpen; t.Vac(VacRow("PM1-Ext(Dn)")); t.s.PmWafer[0] = true; },
     [](HandTool& t) { t.s.PmPin[0] = kPinUp; },
     "pins-not-up", "PM1", "PM1 wafer handed over with the lift pins not up", Mark::ProcessModule1},
    {"Pm2WaferLiftedUnderPlasma",
     [](HandTool& t) { t.s.PmWafer[1] = true; t.plasma[1] = true; t.s.PmPin[1] = kPinMid; },
     [](HandTool& t) { t.s.PmPin[1] = kPinDown; },
     "lifted-under-plasma", "PM2", "PM2 wafer lifted while the plasma is on", Mark::ProcessModule2},
    {"AtmCarriesAWaferOntoAFullAligner",
     [](HandTool& t) { t.Atm(AtmRow("ALG-Ext(Up)")); t.s.RbtWafer[0][0] = true; t.s.AlgWafer = true; },
     [](HandTool& t) { t.s.AlgWafer = false; },
     "two-wafers", "ATM at ALG", "ATM arm carries a wafer into ALG, which holds one", Mark::Aligner},
    {"AtmCarriesAWaferIntoAFullSlot",
     [](HandTool& t) { t.s.RbtSlot[0] = 6; t.Atm(AtmRow("LP2-Ext(Up)")); t.s.RbtWafer[0][0] = true; },
     [](HandTool& t) { t.s.FoupSlots[1][6] = false; },
     "two-wafers", "ATM at LP2", "ATM arm carries a wafer into LP2 slot 7, which holds one", Mark::LoadPort2},
    {"LoadLockOpenToTheAirAndTheVacuum",
     [](HandTool& t) { t.s.LlDoorValve = kValveOpen; t.s.GateValve[0] = kValveMoving; },
     [](HandTool& t) { t.s.GateValve[0] = kValveClose; },
     "load-lock-open-both-ways", "L/L1", "L/L1 open to the air and the vacuum at once: DV and GV1 are both not closed",
     Mark::LoadLock},
    {"AtmExtendedFacingNoStation",
     [](HandTool& t) { t.s.RbtR1[0] = 0.5f; },  // at Home, between the two load ports
     [](HandTool& t) { t.s.RbtR1[0] = -0.2f; },
     "facing-no-station", "ATM", "ATM arm extended facing no station", Mark::Efem},
};
// clang-format on

void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }

// Holds no state of its own: the test body builds a fresh tool and monitor for each row, so the
// rows do not depend on their order.
class Poses : public ::testing::TestWithParam<PoseCase> {};

// Takes one tool through three looks, at rest, broken and undone, and gives each to both the plain
// rule check and the monitor. The check shows what is wrong in a single look; the monitor must
// turn the differences between looks into a raised and then a cleared event.
TEST_P(Poses, BreakExactlyTheirRuleAndClearWhenUndone) {
    const PoseCase& c = GetParam();
    HandTool tool;
    track::Monitor monitor;
    // The resting tool must break nothing, or the single breach expected below could come from the
    // starting state and not from the pose.
    ASSERT_TRUE(track::CheckInterlocks(tool.Look()).empty()) << Describe(track::CheckInterlocks(tool.Look()));
    // Shows the monitor a look without breaches first, so that the next one is a change from good
    // to broken.
    monitor.Observe(tool.Look());

    c.make(tool);
    const auto broken = track::CheckInterlocks(tool.Look());
    // Stops the test here on any other count, since the lines below read the first element.
    ASSERT_EQ(broken.size(), 1u) << Describe(broken);
    EXPECT_EQ(broken[0].rule, c.rule);
    EXPECT_EQ(broken[0].where, c.where);
    // Slots count from 0 in the tool and from 1 in the message: with RbtSlot[0] = 6 over the full
    // FoupSlots[1][6], the text says "LP2 slot 7".
    EXPECT_EQ(broken[0].message, c.message);
    EXPECT_EQ(broken[0].mark, c.mark) << MarkName(broken[0].mark);
    monitor.Observe(tool.Look());
    ASSERT_FALSE(monitor.Events().Kept().empty());
    // The look may log other changes too, but the raised interlock must be the last event kept.
    const track::Event raised = monitor.Events().Kept().back();
    EXPECT_EQ(raised.Kind, track::EventKind::InterlockRaised);
    EXPECT_EQ(raised.Rule, c.rule);
    EXPECT_EQ(raised.Message, c.message);
    // Besides the log, the monitor holds the breaches of its latest look, equal to what the check
    // returned for it.
    EXPECT_EQ(monitor.Breaches(), broken);

    c.undo(tool);
    EXPECT_EQ(Describe(track::CheckInterlocks(tool.Look())), " none");
    // The monitor learns of the undoing only from a new look; without this call it would still
    // hold the breach.
    monitor.Observe(tool.Look());
    EXPECT_TRUE(monitor.Breaches().empty());
    const track::Event cleared = monitor.Events().Kept().back();
    EXPECT_EQ(cleared.Kind, track::EventKind::InterlockCleared);
    EXPECT_EQ(cleared.Rule, c.rule);
    EXPECT_EQ(cleared.Where, c.where);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Interlocks, Poses, ::testing::ValuesIn(kPoses),
                         [](const auto& info) { return std::string(info.param.name); });

// Every rule of the table is shown broken by some pose above.
TEST(Interlocks, EveryRuleHasAPose) {
    for (const track::Rule& rule : track::InterlockRules()) {
        bool found = false;
        // Converted to a string so that the texts are compared and not the pointers.
        for (const PoseCase& c : kPoses) found = found || std::string(c.rule) == rule.name;
        EXPECT_TRUE(found) << rule.name << " (" << rule.checks << ")";
    }
}

// The tool at rest in every taught pose of either robot with its valves open and its
// FOUPs docked breaks nothing: the rules do not fire on the poses the transfer uses. The
// load lock opens to one side at a time: the door for the ATM robot, GV1 for the VAC.
TEST(Interlocks, TaughtPosesWithOpenValvesBreakNothing) {
    for (motion::Robot robot : {motion::Robot::Atm, motion::Robot::Vac}) {
        // The lookup gives a null pointer past the robot's last row, which ends the loop, so newly
        // taught rows are covered without a change here.
        for (int row = 0; motion::FindTeachRow(robot, row); ++row) {
            // A new tool for each row keeps the other robot at home and both arms empty, so the
            // full FOUP slots cannot count as a second wafer.
            HandTool tool;
            const bool atm = robot == motion::Robot::Atm;
            tool.s.LlDoorValve = atm ? kValveOpen : kValveClose;
            // The first entry is GV1, set opposite to the door valve: for the ATM robot DV is open
            // and GV1 closed, for the VAC robot the reverse. With both open,
            // load-lock-open-both-ways would fire in each pose.
            tool.s.GateValve = {atm ? kValveClose : kValveOpen, kValveOpen, kValveOpen, kValveOpen};
            tool.Pose(robot, row);
            EXPECT_EQ(Describe(track::CheckInterlocks(tool.Look())), " none")
                << track::ArmName(static_cast<int>(robot)) << " " << motion::FindTeachRow(robot, row)->item;
        }
    }
}

// A hand-over is judged on the look just before it: an arm sent to pick must find a
// wafer, one sent to place must carry one. Whatever else is wrong is the pose rules'.
TEST(Interlocks, HandOversNeedAWaferToTakeOrLeave) {
    using namespace track;
    struct Case {
        const char* name;
        // 0 is the ATM robot and 1 the VAC, the same index as in RbtWafer.
        int robot;
        Place place;
        bool pick;
        std::function<void(HandTool&)> make;
        const char* rule;  // "" for none
        const char* where;
        const char* message;
    };
    const Case cases[] = {
        {"pick from a full slot", 0, SlotPlace(0, 4), true, [](HandTool&) {}, "", "", ""},
        {"pick from an empty aligner", 0, kAligner, true, [](HandTool&) {}, "nothing-to-pick", "ATM at ALG",
         "ATM arm finds no wafer to pick in ALG"},
        {"pick from an empty slot", 0, SlotPlace(1, 6), true, [](HandTool& t) { t.s.FoupSlots[1][6] = false; },
         "nothing-to-pick", "ATM at LP2", "ATM arm finds no wafer to pick in LP2 slot 7"},
        {"place from an empty arm", 1, kPm2, false, [](HandTool&) {}, "nothing-to-place", "VAC at PM2",
         "VAC arm carries no wafer to place on PM2"},
        {"place a carried wafer", 1, kLoadLock, false, [](HandTool& t) { t.s.RbtWafer[1][0] = true; }, "", "", ""},
        {"the VAC arm picks from the load lock", 1, kLoadLock, true, [](HandTool&) {}, "nothing-to-pick", "VAC at L/L1",
         "VAC arm finds no wafer to pick in L/L1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandTool tool;
        // No case poses the robot: the arm stays at home, and the hand-over is judged by the robot
        // and place passed in, not by where the axes stand.
        c.make(tool);
        const auto broken = CheckHandOver(tool.Look(), c.robot, c.place, c.pick);
        // An empty rule name marks a hand-over that must pass; there is no breach to read then, so
        // the rest of the loop body is skipped.
        if (std::string(c.rule).empty()) {
            EXPECT_EQ(Describe(broken), " none");
            continue;
        }
        ASSERT_EQ(broken.size(), 1u) << Describe(broken);
        EXPECT_EQ(broken[0].rule, c.rule);
        EXPECT_EQ(broken[0].where, c.where);
        EXPECT_EQ(broken[0].message, c.message);
    }
    // Each hand-over rule needs a case that breaks it, so a rule added to the table fails here
    // until it has one.
    for (const HandOverRule& rule : HandOverRules()) {
        bool found = false;
        for (const Case& c : cases) found = found || std::string(c.rule) == rule.name;
        EXPECT_TRUE(found) << rule.name << " (" << rule.checks << ")";
    }
}

}  // namespace
