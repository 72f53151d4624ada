// The window's side of the wafer tracker, the interlocks and the event log: the look
// it hands the monitor, and what a frame's overlay outlines (its switch draws, so it
// lives with DrawScene in app/ReadControls.cpp).
#include <algorithm>

#include "app/Form1.h"
#include "track/Interlocks.h"

track::Look LookAt(const SceneState& s, const std::array<bool, 2>& plasma) {
    using namespace track;
    Look l;
    for (int port = 0; port < 2; ++port)
        for (int slot = 0; slot < kFoupSlotCount; ++slot) l.wafer[SlotPlace(port, slot)] = s.FoupSlots[port][slot];
    l.wafer[kAtmHand] = s.RbtWafer[0][0];
    l.wafer[kAtmHand2] = s.RbtWafer[0][1];
    l.wafer[kVacHand] = s.RbtWafer[1][0];
    l.wafer[kVacHand2] = s.RbtWafer[1][1];
    l.wafer[kAligner] = s.AlgWafer;
    l.wafer[kLoadLock] = s.LlWafer[0];
    l.wafer[kLoadLock2] = s.LlWafer[1];
    l.wafer[kPm1] = s.PmWafer[0];
    l.wafer[kPm2] = s.PmWafer[1];
    l.foup = s.LpFoup;
    l.dock = s.LpDock;
    l.valve = {s.LlDoorValve, s.GateValve[0], s.GateValve[1], s.GateValve[2], s.GateValve[3]};
    l.pins = s.PmPin;
    l.plasma = plasma;
    for (int robot = 0; robot < 2; ++robot)
        l.reach[robot] = ReachOf(s.TeachTable, robot, s.RbtR1[robot], s.RbtT[robot], s.RbtX[robot]);
    l.atmSlot = s.RbtSlot[0];
    return l;
}

const std::vector<track::Breach>& BreachesOf(const ToolCore& core, const track::Look& look) {
    if (!core.Judged || !(look == core.JudgedLook)) {
        core.JudgedBreaches = track::CheckInterlocks(look);
        core.JudgedLook = look;
        core.Judged = true;
    }
    return core.JudgedBreaches;
}

std::array<bool, 2> TForm1::PlasmaSwitches() const { return {Chk_PM1_Plasma->Checked(), Chk_PM2_Plasma->Checked()}; }

// The discrete fields come from their controls, not from the state, when they may have
// changed since the state was read: code sets some of them without an event (the valves
// and pins of the animation's start state, the slot combo at the end of a cycle), and
// the state would follow only at the next frame. The robot axes and the FOUP slots have
// no such gap: every write to them draws.
track::Look TForm1::LookNow() const {
    track::Look l = LookAt(State, PlasmaSwitches());
    if (StateIsCurrent()) return l;
    l.wafer[track::kAtmHand] = Chk_RBT1_R1_Wafer->Checked();
    l.wafer[track::kAtmHand2] = Chk_RBT1_R2_Wafer->Checked();
    l.wafer[track::kVacHand] = Chk_RBT2_R1_Wafer->Checked();
    l.wafer[track::kVacHand2] = Chk_RBT2_R2_Wafer->Checked();
    l.wafer[track::kAligner] = Chk_ALG_Wafer->Checked();
    l.wafer[track::kLoadLock] = Chk_LL1_Wafer1->Checked();
    l.wafer[track::kLoadLock2] = Chk_LL1_Wafer2->Checked();
    l.wafer[track::kPm1] = Chk_PM1_Wafer->Checked();
    l.wafer[track::kPm2] = Chk_PM2_Wafer->Checked();
    l.foup = {Chk_LP1_FOUP->Checked(), Chk_LP2_FOUP->Checked()};
    l.dock = {Chk_LP1_Dock->Checked(), Chk_LP2_Dock->Checked()};
    l.valve = {Cmb_LL1_DV->ItemIndex(), Cmb_TM_GV1->ItemIndex(), Cmb_TM_GV2->ItemIndex(), Cmb_TM_GV3->ItemIndex(),
               Cmb_TM_GV4->ItemIndex()};
    l.pins = {Cmb_PM1_Pin->ItemIndex(), Cmb_PM2_Pin->ItemIndex()};
    l.atmSlot = Cmb_RBT1_Slot->ItemIndex();
    return l;
}

void TForm1::Track() {
    const track::Look look = LookNow();
    if (core_.Monitor.Observe(look, [this](const track::Look& l) { return BreachesOf(core_, l); }) && core_.OnTracked)
        core_.OnTracked();
}

// A frame's outlines come from the state that frame is drawn from, so the overlay
// and the picture under it always agree.
Overlay TForm1::FrameOverlay() const {
    Overlay o;
    o.Dim = core_.Dim;
    if (!core_.OverlayOn) return o;
    for (const track::Breach& b : BreachesOf(core_, LookAt(State, PlasmaSwitches())))
        if (std::find(o.Outlines.begin(), o.Outlines.end(), b.mark) == o.Outlines.end()) o.Outlines.push_back(b.mark);
    return o;
}

void TForm1::SettledChange(const std::function<void()>& change) {
    const SettleAfter settle(*this);
    change();
}

void TForm1::RewindTracking() {
    core_.Monitor = core_.MonitorAtStart;
    if (core_.OnTracked) core_.OnTracked();
}
