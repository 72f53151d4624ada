// Settings panels: lights, colours, options, text and equipment. Each handler reads
// the controls, updates what depends on them and draws. The equipment handlers stay
// quiet while SuppressEvents is set, so a run of control changes draws once.
#include "app/Form1.h"

void TForm1::Tkb_Light_PosChange(TObject*) { DrawScene(); }
void TForm1::Chk_LightClick(TObject*) { DrawScene(); }
void TForm1::Shp_ColorMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TForm1::Chk_DrawFloorClick(TObject*) { DrawScene(); }
void TForm1::Chk_DrawFillFrameClick(TObject*) { DrawScene(); }
void TForm1::Chk_DrawTextClick(TObject*) { DrawScene(); }
void TForm1::Chk_TextDir_LockClick(TObject*) { DrawScene(); }
void TForm1::Edt_TextDataChange(TObject*) { DrawScene(); }
void TForm1::Cmb_TextSizeChange(TObject*) { DrawScene(); }
void TForm1::Cmb_TextDirChange(TObject*) { DrawScene(); }
void TForm1::Tkb_Text_PosChange(TObject*) { DrawScene(); }

void TForm1::Tkb_EquipmentChange(TObject*) {
    if (SuppressEvents) return;
    DrawScene();
}

void TForm1::Chk_EquipmentChkClick(TObject*) {
    if (SuppressEvents) return;
    DrawScene();
}

void TForm1::Cmb_EquipmentChange(TObject*) {
    if (SuppressEvents) return;
    DrawScene();
}
