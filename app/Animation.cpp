// The window's side of the transfer animation and the robot test: their buttons and
// timers, the start state, and the view's turn while either plays. The motion itself
// is the step table and robot-test table of motion/, played through FormActuators.
#include "app/Form1.h"
#include "app/FormActuators.h"
#include "motion/RobotTest.h"

// Fills (true) or empties (false) every slot of one FOUP; ports other than 0 and 1 are ignored.
void TForm1::SetFoupSlots(int port, bool present) {
    if (port < 0 || port > 1) return;
    State.FoupSlots[port].fill(present);
}

void TForm1::Btn_AnimationStartClick(TObject*) {
    {
        const SettleAfter settle(*this);  // the reset's frames show it under way
        State.AnimRunning = !State.AnimRunning;
        Btn_AnimationStart->SetCaption(State.AnimRunning ? "Anime Stop" : "Anime Start");
        if (State.AnimRunning) {
            State.AnimStep = 0;
            State.AnimTick = 0;
            Playback.Ticks = 0;
            Playback.Credit = 0;
            Playback.StartAlgAngle = Tkb_ALG_Angle->Position();
            Playback.StartAtmSlot = Cmb_RBT1_Slot->ItemIndex();
            ResetAnimation();
        }
        Tim_Animation->SetEnabled(State.AnimRunning);
    }
    if (State.AnimRunning) core_.MonitorAtStart = core_.Monitor;  // what a seek's replay starts from
}

// At speed 1 every firing is one tick; other speeds play more or fewer (app/Playback.h).
void TForm1::Tim_AnimationTimer(TObject*) {
    for (int n = playback::TicksForFiring(Playback); n > 0; --n) AnimationStep();
}

// Both FOUPs full and docked, every other place empty, valves shut, pins down.
// Both robots go home and drop what they hold first: a wafer left on a hand by an
// earlier run would otherwise show twice once the FOUPs are refilled, and an arm
// left in a chamber would sit in the valve the reset shuts.
void TForm1::ResetAnimation() {
    State.TextVibrateOffset = 0.0f;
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
    State.AnimSlot = 0;
    for (TCheckBox* box : {Chk_ALG_Wafer, Chk_LL1_Wafer1, Chk_LL1_Wafer2}) box->SetChecked(false);
    for (TComboBox* valve : {Cmb_LL1_DV, Cmb_TM_GV1, Cmb_TM_GV2, Cmb_TM_GV3, Cmb_TM_GV4}) valve->SetItemIndex(kValveClose);
    Cmb_PM1_Pin->SetItemIndex(kPinDown);
    Chk_PM1_Wafer->SetChecked(false);
    Chk_PM1_Plasma->SetChecked(false);
    Cmb_PM2_Pin->SetItemIndex(kPinDown);
    Chk_PM2_Wafer->SetChecked(false);
    Chk_PM2_Plasma->SetChecked(false);
    State.SuppressEvents = false;
    core_.Monitor.AnimationStarted();  // the monitor's cycle starts with the tool's
}

// One tick of the transfer, then the view's turn. The monitor sees the tick once it
// has been played, and its clock moves on.
void TForm1::AnimationStep() {
    TransferTick();
    TurnViewIfRotating();
}

// One tick of the transfer; the monitor sees it once it has been played, and its clock
// moves on.
void TForm1::TransferTick() {
    {
        const SettleAfter settle(*this);
        FormActuators act(*this);
        core_.Transfer.Tick({State.AnimStep, State.AnimTick, State.AnimSlot, State.SuppressEvents, State.FoupSlots, State.TeachTable}, act);
    }
    core_.Monitor.AnimationTicked(State.AnimStep == 0 && State.AnimTick == 0);
    ++Playback.Ticks;
}

// The view turns on the bar itself, so its handler labels and draws; at the end of the
// range it starts again from the other end.
void TForm1::TurnViewIfRotating() {
    if (!State.RbtTestRotate) return;
    Tkb_Z_Angle->SetPosition(Tkb_Z_Angle->Position() + 5);
    if (Tkb_Z_Angle->Position() >= Tkb_Z_Angle->Max()) Tkb_Z_Angle->SetPosition(Tkb_Z_Angle->Min());
}

// The robot test's button is kept hidden; the handlers still belong to the window.
void TForm1::Btn_RBT_TestClick(TObject*) {
    const SettleAfter settle(*this);
    State.RbtTestRunning = !State.RbtTestRunning;
    Btn_RBT_Test->SetCaption(State.RbtTestRunning ? "RBT Test Stop" : "RBT Test Start");
    if (State.RbtTestRunning) {
        for (TTrackBar* bar : {Tkb_RBT1_R1Axis, Tkb_RBT1_R2Axis, Tkb_RBT1_ZAxis, Tkb_RBT1_TAxis, Tkb_RBT1_XAxis}) bar->SetPosition(0);
        Chk_RBT1_R1_Wafer->SetChecked(false);
        Chk_RBT1_R2_Wafer->SetChecked(false);
        for (TTrackBar* bar : {Tkb_RBT2_R1Axis, Tkb_RBT2_R2Axis, Tkb_RBT2_ZAxis, Tkb_RBT2_TAxis, Tkb_RBT2_XAxis}) bar->SetPosition(0);
        Chk_RBT2_R1_Wafer->SetChecked(false);
        Chk_RBT2_R2_Wafer->SetChecked(false);
        State.RbtTestPhase = 0;
        State.RbtTestTick = 0;
    }
    Tim_RBT_Test->SetEnabled(State.RbtTestRunning);
}

void TForm1::Tim_RBT_TestTimer(TObject*) {
    {
        const SettleAfter settle(*this);
        FormActuators act(*this);
        motion::RobotTestTick({State.RbtTestPhase, State.RbtTestTick, State.TextVibrateOffset}, act);
    }
    TurnViewIfRotating();
}
