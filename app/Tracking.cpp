// The window's side of the wafer tracker, the interlocks and the event log: the look
// it hands the monitor, and what a frame's overlay outlines (its switch draws, so it
// lives with DrawScene in app/ReadControls.cpp).
#include <algorithm>

#include "app/Form1.h"
#include "track/Interlocks.h"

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
    track::Look l = track::LookOf(State, PlasmaSwitches());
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
    for (const track::Breach& b : BreachesOf(core_, track::LookOf(State, PlasmaSwitches())))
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
