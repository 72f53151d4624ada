// Robot axes, arm options and taught positions.
#include "app/Form1.h"

void TForm1::Tkb_RBT_AxisChange(TObject*) {
    if (SuppressEvents) return;
    DrawScene();
}

void TForm1::Chk_RBT_WaferClick(TObject*) { DrawScene(); }
void TForm1::Chk_RBT1_DualArmClick(TObject*) { DrawScene(); }
void TForm1::Chk_RBT_MultiDrawClick(TObject*) { DrawScene(); }
void TForm1::Cmb_RBT_PosChange(TObject*) { DrawScene(); }
