// The transfer animation and the robot test.
#include "app/Form1.h"

// Fills (true) or empties (false) every slot of one FOUP; ports other than 0 and 1 are ignored.
void TForm1::SetFoupSlots(int port, bool present) {
    if (port < 0 || port > 1) return;
    FoupSlots[port].fill(present);
}

// The animation and the robot test are driven from their own timers; until their
// scripts exist the buttons and timers change nothing.
void TForm1::Btn_AnimationStartClick(TObject*) {}
void TForm1::Tim_AnimationTimer(TObject*) {}
void TForm1::Btn_RBT_TestClick(TObject*) {}
void TForm1::Tim_RBT_TestTimer(TObject*) {}
