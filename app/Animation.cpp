// The transfer animation: start and stop, the start state, and the engine that plays
// the script of app/AnimationScript.cpp one tick at a time. It moves the tool only as
// a user could, through the controls, and lets their handlers read and draw.
#include <utility>

#include "app/AnimationScript.h"
#include "app/Form1.h"

namespace {

using script::Axis;
using script::Op;

// The animated bars of each robot, in StepMotion order: R1, T, Z, X.
constexpr TTrackBar* TForm1::*kAxisBars[2][4] = {
    {&TForm1::Tkb_RBT1_R1Axis, &TForm1::Tkb_RBT1_TAxis, &TForm1::Tkb_RBT1_ZAxis, &TForm1::Tkb_RBT1_XAxis},
    {&TForm1::Tkb_RBT2_R1Axis, &TForm1::Tkb_RBT2_TAxis, &TForm1::Tkb_RBT2_ZAxis, &TForm1::Tkb_RBT2_XAxis},
};

int Field(const TeachPos& p, Axis axis) {
    switch (axis) {
        case Axis::R1: return p.R1;
        case Axis::T: return p.T;
        case Axis::Z: return p.Z;
        case Axis::X: return p.X;
    }
    return 0;
}

// A bar only raises its change event when it moves. The write that closes a muted run
// must draw what the run moved even when its own axis stands still (the VAC Z while
// the VAC turns from PM2 to PM1), so there the handler is run anyway.
void Write(TTrackBar* bar, int position, bool mustDraw) {
    const int before = bar->Position();
    bar->SetPosition(position);
    if (mustDraw && bar->Position() == before && bar->OnChange) bar->OnChange(bar);
}

}  // namespace

// Fills (true) or empties (false) every slot of one FOUP; ports other than 0 and 1 are ignored.
void TForm1::SetFoupSlots(int port, bool present) {
    if (port < 0 || port > 1) return;
    FoupSlots[port].fill(present);
}

void TForm1::Btn_AnimationStartClick(TObject*) {
    AnimRunning = !AnimRunning;
    Btn_AnimationStart->SetCaption(AnimRunning ? "Anime Stop" : "Anime Start");
    if (AnimRunning) {
        AnimStep = 0;
        AnimTick = 0;
        ResetAnimation();
    }
    Tim_Animation->SetEnabled(AnimRunning);
}

void TForm1::Tim_AnimationTimer(TObject*) { AnimationStep(); }

// Both FOUPs full and docked, every other place empty, valves shut, pins down.
// Both robots go home and drop what they hold first: a wafer left on a hand by an
// earlier run would otherwise show twice once the FOUPs are refilled, and an arm
// left in a chamber would sit in the valve the reset shuts.
void TForm1::ResetAnimation() {
    TextVibrateOffset = 0.0f;
    for (TComboBox* pos : {Cmb_RBT1_Pos, Cmb_RBT2_Pos}) {
        pos->SetItemIndex(0);  // "Home"
        Cmb_RBT_PosChange(pos);
    }
    Chk_RBT1_R1_Wafer->SetChecked(false);
    Chk_RBT2_R1_Wafer->SetChecked(false);
    Chk_LP1_FOUP->SetChecked(true);
    Chk_LP1_Dock->SetChecked(true);
    SetFoupSlots(0, true);
    Chk_LP2_FOUP->SetChecked(true);
    Chk_LP2_Dock->SetChecked(true);
    SetFoupSlots(1, true);
    AnimSlot = 0;
    for (TCheckBox* box : {Chk_ALG_Wafer, Chk_LL1_Wafer1, Chk_LL1_Wafer2}) box->SetChecked(false);
    for (TComboBox* valve : {Cmb_LL1_DV, Cmb_TM_GV1, Cmb_TM_GV2, Cmb_TM_GV3, Cmb_TM_GV4}) valve->SetItemIndex(kValveClose);
    Cmb_PM1_Pin->SetItemIndex(kPinDown);
    Chk_PM1_Wafer->SetChecked(false);
    Chk_PM1_Plasma->SetChecked(false);
    Cmb_PM2_Pin->SetItemIndex(kPinDown);
    Chk_PM2_Wafer->SetChecked(false);
    Chk_PM2_Plasma->SetChecked(false);
    SuppressEvents = false;
}

// Runs the actions of the current step for the current tick, then moves on.
void TForm1::AnimationStep() {
    using namespace script;
    const int t = AnimTick;
    bool closing = false;  // the previous action ended a muted run

    auto value = [&](const Point& p, int robot, Axis axis) -> float {
        if (p.slot) return SlotHeight(p.port, p.ext, p.up);
        return static_cast<float>(Field(TeachTable[robot][p.row], axis));
    };

    for (const Action& a : TransferScript()[AnimStep].actions) {
        const bool mustDraw = std::exchange(closing, false);
        if (a.op != Op::Item && !a.when.Has(t)) continue;
        switch (a.op) {
            case Op::MuteOn: SuppressEvents = true; break;
            case Op::MuteOff:
                SuppressEvents = false;
                closing = true;
                break;
            case Op::Move: {
                const int robot = static_cast<int>(a.robot);
                const int axis = static_cast<int>(a.axis);
                AxisMotion& m = StepMotion[robot][axis];
                if (t == 0) {
                    m.Start = value(a.from, robot, a.axis);
                    m.End = value(a.to, robot, a.axis);
                    m.Delta = m.End - m.Start;
                }
                const double position = static_cast<double>(t) * m.Delta / kLastTick + m.Start;
                Write(this->*kAxisBars[robot][axis], static_cast<int>(position), mustDraw);  // toward zero
                break;
            }
            case Op::AlgSweep: Write(Tkb_ALG_Angle, t * 360 / kLastTick, mustDraw); break;
            case Op::Select: (this->*a.combo)->SetItemIndex(a.item); break;
            case Op::SelectSlot: Cmb_RBT1_Slot->SetItemIndex(AnimSlot); break;
            case Op::ApplyPose: Cmb_RBT_PosChange(this->*a.combo); break;
            case Op::Redraw: Cmb_EquipmentChange(nullptr); break;
            case Op::Box: (this->*a.box)->SetChecked(a.on); break;
            case Op::FoupSlot: FoupSlots[a.port][AnimSlot] = a.on; break;
            case Op::EndStep: AnimTick = kLastTick; break;
            case Op::Item: {  // one item over its first window, the other over its second
                const bool first = a.when.Has(t);
                if (!first && !a.thenWhen.Has(t)) break;
                TComboBox* combo = this->*a.combo;
                combo->SetItemIndex(first ? a.item : a.thenItem);
                Cmb_EquipmentChange(combo);  // an item set from code raises no event
                break;
            }
        }
    }

    if (++AnimTick > kLastTick) {
        AnimTick = 0;
        if (++AnimStep > kLastStep) {
            AnimStep = 0;
            AnimSlot = (AnimSlot + 1) % kFoupSlotCount;
            Cmb_RBT1_Slot->SetItemIndex(AnimSlot);
        }
    }
    TurnViewIfRotating();
}

// The view turns on the bar itself, so its handler labels and draws; at the end of the
// range it starts again from the other end.
void TForm1::TurnViewIfRotating() {
    if (!RbtTestRotate) return;
    Tkb_Z_Angle->SetPosition(Tkb_Z_Angle->Position() + 5);
    if (Tkb_Z_Angle->Position() >= Tkb_Z_Angle->Max()) Tkb_Z_Angle->SetPosition(Tkb_Z_Angle->Min());
}
