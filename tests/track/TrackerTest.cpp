// The wafer tracker on hand-made changes: hand-overs only where an arm reaches, every
// other appearance or loss told as an event with an honest count, processing by the
// plasma, and the equipment events in the order they are logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/track/HandTool.h"
#include "track/Monitor.h"

namespace {

using motion::AtmRow;
using motion::VacRow;
using track::EventKind;

struct Watch {
    HandTool tool;
    track::Monitor monitor;
    std::size_t seen = 0;

    Watch() { monitor.Observe(tool.Look()); }
    // The change made, then the events it logged as "kind wafer from>to".
    std::vector<std::string> Change() {
        monitor.Observe(tool.Look());
        std::vector<std::string> out;
        const auto& kept = monitor.Events().Kept();
        for (; seen < kept.size(); ++seen) {
            const track::Event& e = kept[seen];
            std::string line = track::KindName(e.Kind);
            if (!e.Wafer.empty()) line += " " + e.Wafer;
            if (e.From != track::kNowhere || e.To != track::kNowhere)
                line += " " + track::PlaceName(e.From) + ">" + track::PlaceName(e.To);
            if (e.Wafer.empty()) line += " " + e.Where;
            out.push_back(line);
        }
        return out;
    }
    const track::Wafer& Wafer(const char* id) const {
        const track::Wafer* w = monitor.Wafers().Find(id);
        if (!w) throw std::runtime_error(std::string("no wafer ") + id);
        return *w;
    }
};

using Lines = std::vector<std::string>;

TEST(Tracker, StartsWithTheFoupWafersNamedAfterTheirSlots) {
    Watch w;
    EXPECT_EQ(w.monitor.Wafers().InTool(), 50);
    EXPECT_EQ(w.monitor.Events().Count(), 0);
    const track::Wafer& first = w.Wafer("LP1-01");
    EXPECT_EQ(first.At, track::SlotPlace(0, 0));
    EXPECT_EQ(first.Transport, track::TransportState::AtSource);
    EXPECT_EQ(first.Processing, track::ProcessingState::NeedsProcessing);
    EXPECT_EQ(w.Wafer("LP2-25").At, track::SlotPlace(1, 24));
}

TEST(Tracker, HandOversNeedTheArmAtTheStation) {
    Watch w;
    w.tool.Atm(AtmRow("LP1-Ext(Dn)"));
    w.tool.s.RbtSlot[0] = 2;
    EXPECT_EQ(w.Change(), Lines{});
    w.tool.s.FoupSlots[0][2] = false;
    w.tool.s.RbtWafer[0][0] = true;
    EXPECT_EQ(w.Change(), (Lines{"pick LP1-03 LP1-03>ATM"}));
    EXPECT_EQ(w.Wafer("LP1-03").Transport, track::TransportState::AtWork);

    w.tool.Atm(AtmRow("ALG-Ext(Up)"));
    w.tool.s.RbtWafer[0][0] = false;
    w.tool.s.AlgWafer = true;
    EXPECT_EQ(w.Change(), (Lines{"place LP1-03 ATM>ALG"}));

    // The same change with the arm at home is no hand-over: the tracker does not guess.
    w.tool.Atm(AtmRow("Home"));
    w.tool.s.AlgWafer = false;
    w.tool.s.RbtWafer[0][0] = true;
    EXPECT_EQ(w.Change(), (Lines{"wafer-removed LP1-03 ALG>", "wafer-added ATM#1 >ATM"}));
    EXPECT_EQ(w.Wafer("LP1-03").At, track::kNowhere);
    EXPECT_EQ(w.monitor.Wafers().InTool(), 50);
}

TEST(Tracker, WafersRemovedAndAddedByHandKeepTheCountHonest) {
    Watch w;
    w.tool.s.FoupSlots[0][6] = false;  // taken out of LP1 slot 7 by hand
    EXPECT_EQ(w.Change(), (Lines{"wafer-removed LP1-07 LP1-07>"}));
    EXPECT_EQ(w.monitor.Wafers().InTool(), 49);
    w.tool.s.PmWafer[0] = true;  // and one put on PM1
    EXPECT_EQ(w.Change(), (Lines{"wafer-added PM1#1 >PM1"}));
    w.tool.s.FoupSlots[0][6] = true;  // and the slot filled again: a new wafer, not LP1-07 back
    EXPECT_EQ(w.Change(), (Lines{"wafer-added LP1-07#1 >LP1-07"}));
    EXPECT_EQ(w.monitor.Wafers().InTool(), 51);
    EXPECT_EQ(w.Wafer("LP1-07").At, track::kNowhere);
    EXPECT_EQ(w.Wafer("LP1-07#1").Transport, track::TransportState::AtSource);
    EXPECT_EQ(w.monitor.Wafers().Wafers().size(), 52u);  // the removed one stays on record
}

// Two wafers gone and two come in one change could pair up either way: no pairing.
TEST(Tracker, SeveralChangesAtOnceAreNeverPairedUp) {
    Watch w;
    w.tool.s.FoupSlots[0][0] = false;
    w.tool.s.FoupSlots[0][1] = false;
    w.tool.s.RbtWafer[0][0] = true;
    w.tool.s.AlgWafer = true;
    EXPECT_EQ(w.Change(), (Lines{"wafer-removed LP1-01 LP1-01>", "wafer-removed LP1-02 LP1-02>",
                                 "wafer-added ATM#1 >ATM", "wafer-added ALG#1 >ALG"}));
}

TEST(Tracker, ThePlasmaProcessesTheWaferUnderIt) {
    Watch w;
    w.tool.s.GateValve[2] = kValveOpen;
    w.tool.s.PmPin[0] = kPinUp;
    w.tool.Vac(VacRow("PM1-Ext(Dn)"));
    w.tool.s.RbtWafer[1][0] = true;
    w.Change();  // a wafer that turned up on the VAC hand
    w.tool.s.RbtWafer[1][0] = false;
    w.tool.s.PmWafer[0] = true;
    EXPECT_EQ(w.Change(), (Lines{"place VAC#1 VAC>PM1"}));
    w.tool.Vac(VacRow("PM1-Ret(Dn)"));
    w.tool.s.PmPin[0] = kPinDown;
    w.tool.s.GateValve[2] = kValveClose;
    w.tool.plasma[0] = true;
    EXPECT_EQ(w.Change(), (Lines{"valve-close GV3", "pins-down PM1", "plasma-on PM1"}));
    EXPECT_EQ(w.Wafer("VAC#1").Processing, track::ProcessingState::InProcess);
    w.tool.plasma[0] = false;
    w.Change();
    EXPECT_EQ(w.Wafer("VAC#1").Processing, track::ProcessingState::Processed);
    EXPECT_EQ(w.monitor.Wafers().Processed(), 1);

    // Taken out while the plasma still burns: cut short.
    w.tool.s.PmWafer[1] = true;
    w.tool.plasma[1] = true;
    w.Change();
    w.tool.s.PmWafer[1] = false;
    w.Change();
    EXPECT_EQ(w.Wafer("PM2#1").Processing, track::ProcessingState::Aborted);
}

TEST(Tracker, EquipmentChangesAreLoggedByPart) {
    Watch w;
    w.tool.s.LpFoup[1] = false;
    w.tool.s.LpDock[0] = false;
    w.tool.s.LlDoorValve = kValveMoving;
    w.tool.s.GateValve[3] = kValveOpen;
    w.tool.s.PmPin[1] = kPinMid;
    EXPECT_EQ(w.Change(), (Lines{"undock LP1", "foup-removed LP2", "valve-moving DV", "valve-open GV4",
                                 "pins-mid PM2"}));
    EXPECT_EQ(w.monitor.Wafers().InTool(), 50);  // a FOUP off its port keeps its wafers
    EXPECT_EQ(w.Change(), Lines{});              // no change, no event
}

}  // namespace
