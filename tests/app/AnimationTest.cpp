// The transfer animation: the start state, stop and restart, the motions and hand-overs
// of the script, how its muted writes draw, and whole runs in which the window's own
// tracker must follow every wafer round its route and no interlock may trip.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "motion/Transfer.h"
#include "tests/app/FormFixture.h"
#include "tests/app/WaferInvariants.h"
#include "tests/track/CsvRead.h"
#include "track/EventLog.h"

namespace {

using namespace wafers;

// A view that draws nothing but lets the test look at the scene state each frame is
// drawn from (DrawScene has just read the controls when it asks for the context).
class ProbeSurface : public Surface {
public:
    std::function<void()> OnFrame;
    bool CreateContext() override { return false; }
    void DestroyContext() override {}
    bool MakeCurrent() override {
        if (OnFrame) OnFrame();
        return false;
    }
    void Release() override {}
    void Present() override {}
    int Width() const override { return 0; }
    int Height() const override { return 0; }
};

//-----------------------------------------------------------------------------
// Fixture
//-----------------------------------------------------------------------------

struct Animation : FormFixture {
    ProbeSurface probe;
    track::Look drawn{};  // as the last frame showed it
    std::vector<track::Breach> drawnBreaches;

    void SetUp() override {
        probe.OnFrame = [this] {
            drawn = track::LookOf(form->State, {form->Chk_PM1_Plasma->Checked(), form->Chk_PM2_Plasma->Checked()});
            drawnBreaches = track::CheckInterlocks(drawn);
        };
        Start(true, &probe);
        clock.Advance(100);  // the redraw asked for by the show event
    }
    void Click() { form->Btn_AnimationStart->Click(); }
    void Tick() { clock.Advance(form->Tim_Animation->Interval()); }
    // Runs until the given tick of the given step is the next to run.
    void RunTo(int step, int tick) {
        for (int guard = 0; guard < 2 * kCycleTicks; ++guard) {
            if (form->State.AnimStep == step && form->State.AnimTick == tick) return;
            Tick();
        }
        FAIL() << "never reached step " << step << " tick " << tick;
    }
};

//-----------------------------------------------------------------------------
// Start, stop, restart
//-----------------------------------------------------------------------------

TEST_F(Animation, StartPutsTheToolIntoItsStartStateFromAnyState) {
    TForm1& f = *form;
    // A tool in use: arms in chambers behind open valves, wafers everywhere, FOUPs gone.
    f.Cmb_TM_GV3->SetItemIndex(kValveOpen);
    f.Cmb_RBT2_Pos->SelectAsUser(8);  // PM1-Ext(Dn)
    f.Cmb_LL1_DV->SetItemIndex(kValveOpen);
    f.Cmb_RBT1_Pos->SelectAsUser(15);  // L/L1-Ext(Up)
    f.Cmb_TM_GV1->SetItemIndex(kValveMoving);
    f.Cmb_TM_GV2->SetItemIndex(kValveOpen);
    f.Cmb_TM_GV4->SetItemIndex(kValveMoving);
    f.Cmb_PM1_Pin->SetItemIndex(kPinUp);
    f.Cmb_PM2_Pin->SetItemIndex(kPinMid);
    for (TCheckBox* on : {f.Chk_RBT1_R1_Wafer, f.Chk_RBT2_R1_Wafer, f.Chk_ALG_Wafer, f.Chk_LL1_Wafer1, f.Chk_LL1_Wafer2,
                          f.Chk_PM1_Wafer, f.Chk_PM2_Wafer, f.Chk_PM1_Plasma, f.Chk_PM2_Plasma})
        on->SetChecked(true);
    for (TCheckBox* off : {f.Chk_LP1_FOUP, f.Chk_LP1_Dock, f.Chk_LP2_FOUP, f.Chk_LP2_Dock}) off->SetChecked(false);
    f.State.FoupSlots[0][3] = false;
    f.State.FoupSlots[1][20] = false;
    f.State.TextVibrateOffset = 0.007f;
    f.State.AnimStep = 57;
    f.State.AnimTick = 4;
    f.State.AnimSlot = 9;
    f.State.SuppressEvents = true;

    Click();
    EXPECT_TRUE(f.State.AnimRunning);
    EXPECT_TRUE(f.Tim_Animation->Enabled());
    EXPECT_EQ(f.Btn_AnimationStart->Caption(), "Anime Stop");
    EXPECT_EQ(f.State.AnimStep, 0);
    EXPECT_EQ(f.State.AnimTick, 0);
    EXPECT_EQ(f.State.AnimSlot, 0);
    EXPECT_FALSE(f.State.SuppressEvents);
    EXPECT_EQ(f.State.TextVibrateOffset, 0.0f);
    for (TCheckBox* on : {f.Chk_LP1_FOUP, f.Chk_LP1_Dock, f.Chk_LP2_FOUP, f.Chk_LP2_Dock}) EXPECT_TRUE(on->Checked()) << on->Name();
    for (TCheckBox* off : {f.Chk_RBT1_R1_Wafer, f.Chk_RBT2_R1_Wafer, f.Chk_ALG_Wafer, f.Chk_LL1_Wafer1, f.Chk_LL1_Wafer2,
                           f.Chk_PM1_Wafer, f.Chk_PM2_Wafer, f.Chk_PM1_Plasma, f.Chk_PM2_Plasma})
        EXPECT_FALSE(off->Checked()) << off->Name();
    for (TComboBox* valve : {f.Cmb_LL1_DV, f.Cmb_TM_GV1, f.Cmb_TM_GV2, f.Cmb_TM_GV3, f.Cmb_TM_GV4})
        EXPECT_EQ(valve->ItemIndex(), kValveClose) << valve->Name();
    EXPECT_EQ(f.Cmb_PM1_Pin->ItemIndex(), kPinDown);
    EXPECT_EQ(f.Cmb_PM2_Pin->ItemIndex(), kPinDown);
    // Both robots were taken home before the valves shut on them.
    for (TTrackBar* bar : {f.Tkb_RBT2_R1Axis, f.Tkb_RBT1_R1Axis}) EXPECT_EQ(bar->Position(), -20) << bar->Name();
    for (TTrackBar* bar : {f.Tkb_RBT2_TAxis, f.Tkb_RBT2_ZAxis, f.Tkb_RBT1_TAxis, f.Tkb_RBT1_ZAxis, f.Tkb_RBT1_XAxis})
        EXPECT_EQ(bar->Position(), 0) << bar->Name();
    // The last frame of the reset shows the 50 wafers in their FOUPs and nothing else.
    EXPECT_EQ(Count(drawn), kWafers);
    for (track::Place p = track::kAtmHand; p < track::kPlaces; ++p) EXPECT_FALSE(drawn.wafer[p]) << track::PlaceName(p);
    EXPECT_EQ(Describe(drawnBreaches), "");

    Tick();
    EXPECT_EQ(f.Cmb_RBT1_Pos->ItemIndex(), 0);
    EXPECT_EQ(f.Lbl_RBT1_R1Axis->Caption(), "-0.20");
    EXPECT_EQ(f.Lbl_RBT2_TAxis->Caption(), "0.0");
}

// Everything a control or the state shows, to see that a stop changes none of it.
std::vector<std::string> ControlValues(const TForm1& f) {
    std::vector<std::string> out;
    for (const auto& c : f.Components()) {
        std::string v = c->Name() + "=" + c->Caption();
        if (auto* t = dynamic_cast<const TTrackBar*>(c.get())) v += " pos " + std::to_string(t->Position());
        if (auto* b = dynamic_cast<const TCheckBox*>(c.get())) v += b->Checked() ? " on" : " off";
        if (auto* m = dynamic_cast<const TComboBox*>(c.get())) v += " item " + std::to_string(m->ItemIndex());
        if (c.get() != f.Btn_AnimationStart) out.push_back(v);
    }
    return out;
}

TEST_F(Animation, StopKeepsEverythingAndARestartBeginsAgainWithFullFoups) {
    Click();
    RunTo(30, 4);
    ASSERT_EQ(form->State.AnimSlot, 0);
    Tick();
    RunTo(30, 4);  // in the second cycle: slot 2; the VAC robot holds wafer A
    ASSERT_EQ(form->State.AnimSlot, 1);
    ASSERT_TRUE(form->Chk_RBT2_R1_Wafer->Checked());

    SceneState before = form->State;
    const std::vector<std::string> controls = ControlValues(*form);
    Click();
    EXPECT_EQ(form->Btn_AnimationStart->Caption(), "Anime Start");
    EXPECT_FALSE(form->Tim_Animation->Enabled());
    before.AnimRunning = false;
    EXPECT_TRUE(form->State == before);
    EXPECT_EQ(ControlValues(*form), controls);
    const int frames = Frames();
    clock.Advance(2000);
    EXPECT_EQ(Frames(), frames);
    EXPECT_EQ(form->State.AnimTick, 4);

    Click();
    EXPECT_EQ(form->State.AnimStep, 0);
    EXPECT_EQ(form->State.AnimTick, 0);
    EXPECT_EQ(form->State.AnimSlot, 0);
    for (const auto& foup : form->State.FoupSlots)
        for (bool present : foup) EXPECT_TRUE(present);
    // The wafer the VAC robot held is not carried into the refilled tool.
    EXPECT_EQ(Count(form->LookNow()), kWafers);
    EXPECT_FALSE(form->Chk_RBT2_R1_Wafer->Checked());
    Tick();
    EXPECT_EQ(form->State.AnimStep, 0);
    EXPECT_EQ(form->State.AnimTick, 1);
}

TEST_F(Animation, X2HalvesTheIntervalWithoutStartingOrStopping) {
    form->Chk_x2->Toggle();
    EXPECT_EQ(form->Tim_Animation->Interval(), 25);
    EXPECT_FALSE(form->Tim_Animation->Enabled());
    clock.Advance(500);
    EXPECT_FALSE(form->State.AnimRunning);
    EXPECT_EQ(form->State.AnimTick, 0);

    Click();
    clock.Advance(250);
    EXPECT_EQ(form->State.AnimTick, 10);
    form->Chk_x2->Toggle();  // back to 50 ms while running
    EXPECT_TRUE(form->Tim_Animation->Enabled());
    EXPECT_EQ(form->Tim_Animation->Interval(), 50);
    clock.Advance(100);
    EXPECT_EQ(form->State.AnimStep, 1);
    EXPECT_EQ(form->State.AnimTick, 1);
}

//-----------------------------------------------------------------------------
// The script
//-----------------------------------------------------------------------------

TEST_F(Animation, EveryStepRunsElevenTicksButTheTwoShortOnes) {
    Click();
    std::array<int, motion::kLastStep + 1> ticks{};
    int total = 0;
    do {
        ++ticks[form->State.AnimStep];
        Tick();
        ++total;
    } while (form->State.AnimStep != 0 || form->State.AnimTick != 0);
    EXPECT_EQ(total, 1091);
    for (int step = 0; step <= motion::kLastStep; ++step)
        EXPECT_EQ(ticks[step], step == 65 || step == 83 ? 1 : 11) << "step " << step;
    EXPECT_EQ(form->State.AnimSlot, 1);
    EXPECT_EQ(form->Cmb_RBT1_Slot->ItemIndex(), 1);
}

TEST_F(Animation, Step3LiftsWaferAOutOfSlot1OnTick5) {
    Click();
    RunTo(3, 0);
    for (int t = 0; t <= 10; ++t) {
        Tick();
        EXPECT_EQ(form->Chk_RBT1_R1_Wafer->Checked(), t >= 5) << "tick " << t;
        EXPECT_EQ(form->State.FoupSlots[0][0], t < 5) << "tick " << t;
        // What stays on screen for the tick never shows the wafer twice or not at all.
        EXPECT_EQ(Count(drawn), kWafers) << "tick " << t;
    }
}

TEST_F(Animation, SlotHeightsAreTakenOnTheFirstTickAndFollowTheSlotCombo) {
    Click();
    RunTo(3, 4);
    form->Cmb_RBT1_Slot->SelectAsUser(4);  // the user picks slot 5 in mid-step
    RunTo(4, 0);
    EXPECT_EQ(form->Tkb_RBT1_ZAxis->Position(), 55);  // the lift still ends at slot 1
    EXPECT_FALSE(form->State.FoupSlots[0][0]);              // the FOUP flags follow the served slot
    EXPECT_TRUE(form->State.FoupSlots[0][4]);
    RunTo(5, 1);
    EXPECT_EQ(form->Tkb_RBT1_ZAxis->Position(), 260);  // slot 5 upper level, 260.625
    RunTo(1, 2);                                        // the next cycle serves slot 2 again
    EXPECT_EQ(form->Cmb_RBT1_Slot->ItemIndex(), 1);
    EXPECT_EQ(form->Tkb_RBT1_ZAxis->Position(), 8);  // a tenth of the way to slot 2, 81.25
}

struct FrameCase {
    int step, tick, frames;
};

// A muted run draws nothing itself; the write after it draws once, even when its own
// bar does not move (the VAC Z in step 60). Valve and pin items outside a run draw
// once each.
TEST_F(Animation, MutedWritesDrawOnceThroughTheWriteAfterThem) {
    const FrameCase cases[] = {
        {1, 4, 1}, {5, 3, 1}, {19, 7, 2}, {23, 4, 1}, {25, 7, 1}, {27, 4, 1},
        {30, 4, 1}, {60, 3, 1}, {64, 4, 2}, {78, 7, 3}, {82, 9, 2}, {100, 5, 1},
    };
    Click();
    for (const FrameCase& c : cases) {
        RunTo(c.step, c.tick);
        const int frames = Frames();
        Tick();
        EXPECT_EQ(Frames() - frames, c.frames) << "step " << c.step << " tick " << c.tick;
        EXPECT_FALSE(form->State.SuppressEvents);
        if (c.step == 60) {
            EXPECT_EQ(form->Lbl_RBT2_TAxis->Caption(), "117.0");  // the muted turn is labelled too
        }
    }
}

TEST_F(Animation, RotateTurnsTheViewEveryTickAndWrapsAtTheEnd) {
    form->Chk_RBT_Test_Rotate->Toggle();
    form->Tkb_Z_Angle->SetPosition(3590);  // its handler reads the Rotate box too
    Click();
    const int expected[] = {3595, -3600, -3595, -3590};
    for (int want : expected) {
        Tick();
        EXPECT_EQ(form->Tkb_Z_Angle->Position(), want);
    }
    RunTo(10, 0);  // a wait step: the view alone moves and draws
    const int at = form->Tkb_Z_Angle->Position();
    const int frames = Frames();
    Tick();
    EXPECT_EQ(form->Tkb_Z_Angle->Position(), at + 5);
    EXPECT_EQ(Frames(), frames + 1);

    form->Chk_RBT_Test_Rotate->Toggle();
    form->Tkb_Z_Angle->SetPosition(0);
    Tick();
    EXPECT_EQ(form->Tkb_Z_Angle->Position(), 0);
}

//-----------------------------------------------------------------------------
// Whole runs
//-----------------------------------------------------------------------------

// Each tick: the 50 wafers are each in one place, as the state holds them and as the
// frame left on screen shows them, the window's tracker counts them all, and no
// interlock is broken, on screen or settled. Each cycle ends with the tool shut. After
// 25 cycles every wafer has made the round of its port's process module exactly once,
// processed, and the event log holds exactly the hand-overs those routes make and no
// wafer that came or went by hand.
TEST_F(Animation, TwentyFiveCyclesKeepEveryWaferAndTripNoInterlock) {
    Click();
    const track::Monitor& monitor = form->Tracking();
    for (int cycle = 0; cycle < kFoupSlotCount; ++cycle) {
        for (int tick = 0; tick < kCycleTicks; ++tick) {
            const std::string where = Where(form->State);
            Tick();
            ASSERT_EQ(Count(form->LookNow()), kWafers) << where;
            ASSERT_EQ(monitor.Wafers().InTool(), kWafers) << where;
            ASSERT_EQ(Count(drawn), kWafers) << "on screen after " << where;
            ASSERT_EQ(Describe(monitor.Breaches()), "") << where;
            ASSERT_EQ(Describe(drawnBreaches), "") << "on screen after " << where;
        }
        SCOPED_TRACE("end of cycle " + std::to_string(cycle + 1));
        ASSERT_EQ(form->State.AnimStep, 0);
        ASSERT_EQ(form->State.AnimTick, 0);
        EXPECT_EQ(form->State.AnimSlot, (cycle + 1) % kFoupSlotCount);
        EXPECT_EQ(form->State.LlDoorValve, kValveClose);
        for (int g = 0; g < 4; ++g) EXPECT_EQ(form->State.GateValve[g], kValveClose) << "GV" << g + 1;
        EXPECT_EQ(form->State.PmPin[0], kPinDown);
        EXPECT_EQ(form->State.PmPin[1], kPinDown);
        EXPECT_FALSE(form->Chk_PM1_Plasma->Checked());
        EXPECT_FALSE(form->Chk_PM2_Plasma->Checked());
        const track::Look now = form->LookNow();
        for (track::Place p = track::kAtmHand; p < track::kPlaces; ++p) EXPECT_FALSE(now.wafer[p]) << track::PlaceName(p);
        EXPECT_EQ(monitor.Wafers().Completed(), 2 * (cycle + 1));
        EXPECT_NEAR(monitor.Throughput(), 2 * track::kTicksPerHour / kCycleTicks, 1e-9);
    }
    EXPECT_EQ(form->State.AnimSlot, 0);
    EXPECT_EQ(form->Cmb_RBT1_Slot->ItemIndex(), 0);
    int picks = 0, places = 0;
    for (int port = 0; port < 2; ++port)
        for (int slot = 0; slot < kFoupSlotCount; ++slot) {
            const std::string id = track::PlaceName(track::SlotPlace(port, slot));
            const track::Wafer* w = monitor.Wafers().Find(id);
            ASSERT_NE(w, nullptr) << id;
            EXPECT_EQ(RouteOf(*w), ExpectedRoute(port, slot)) << id;
            EXPECT_EQ(w->Transport, track::TransportState::AtDestination) << id;
            EXPECT_EQ(w->Processing, track::ProcessingState::Processed) << id;
            picks += Picks(ExpectedRoute(port, slot));
            places += Places(ExpectedRoute(port, slot));
        }
    EXPECT_EQ(monitor.Wafers().Wafers().size(), static_cast<std::size_t>(kWafers));  // none made on the way
    std::map<track::EventKind, int> kinds;
    for (const track::Event& e : monitor.Events().Kept()) ++kinds[e.Kind];
    EXPECT_EQ(kinds[track::EventKind::Pick], picks);
    EXPECT_EQ(kinds[track::EventKind::Place], places);
    EXPECT_EQ(kinds[track::EventKind::Added] + kinds[track::EventKind::Removed], 0);
    EXPECT_EQ(kinds[track::EventKind::InterlockRaised], 0);
}

// One cycle's events exported as CSV and read back by libcsv: one row per event of the
// log, in order, and exactly the picks and places the two wafers' routes make.
TEST_F(Animation, OneCycleExportsItsHandOversAsCsvThatReadsBack) {
    Click();
    for (int tick = 0; tick < kCycleTicks; ++tick) Tick();
    const auto file = std::filesystem::temp_directory_path() / "kelvorin-one-cycle.csv";
    ASSERT_EQ(track::SaveEvents(form->Tracking().Events(), file.string()), "");
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);

    CsvRows rows;
    std::string error;
    ASSERT_TRUE(ReadCsv(text, rows, error)) << error;
    const auto& kept = form->Tracking().Events().Kept();
    ASSERT_EQ(rows.size(), kept.size() + 1);
    ASSERT_EQ(rows[0].size(), 9u);
    EXPECT_EQ(rows[0][2], "event");
    int picks = 0, places = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const track::Event& e = kept[i - 1];
        ASSERT_EQ(rows[i].size(), 9u) << "row " << i;
        EXPECT_EQ(rows[i][0], std::to_string(e.Tick)) << "row " << i;
        EXPECT_EQ(rows[i][2], track::KindName(e.Kind)) << "row " << i;
        EXPECT_EQ(rows[i][8], e.Message) << "row " << i;
        picks += rows[i][2] == "pick";
        places += rows[i][2] == "place";
    }
    // One cycle serves slot 1 of both ports.
    EXPECT_EQ(picks, Picks(ExpectedRoute(0, 0)) + Picks(ExpectedRoute(1, 0)));
    EXPECT_EQ(places, Places(ExpectedRoute(0, 0)) + Places(ExpectedRoute(1, 0)));
    EXPECT_EQ(picks, 10);  // the route above hands each wafer five times to an arm and back
}

}  // namespace
