// View navigation: the view sliders, the projection switch, the view's resize and mouse.
#include <string>

#include "app/Form1.h"
#include "app/Format.h"
#include "gl/Context.h"

// Mouse drags on the view come with the view-navigation work; until then a press,
// move or release changes nothing.
void TForm1::Pnl_GLMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TForm1::Pnl_GLMouseMove(TObject*, TShiftState, int, int) {}
void TForm1::Pnl_GLMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}

void TForm1::Pnl_GLResize(TObject*) {
    ReadControls();
    GLResize(static_cast<int>(ViewWidth), static_cast<int>(ViewHeight), Ortho);
    Tim_Draw->SetEnabled(true);
}

void TForm1::Tkb_AngleChange(TObject*) {
    ReadControls();
    Lbl_X_Angle->SetCaption(FloatToStrF(XAngle, 5, 1));
    Lbl_Z_Angle->SetCaption(FloatToStrF(ZAngle, 5, 1));
    Lbl_Zoom->SetCaption(FloatToStrF(Zoom, 5, 2));
    Lbl_X_Shift->SetCaption(FloatToStrF(XShift, 6, 2));
    Lbl_Y_Shift->SetCaption(FloatToStrF(YShift, 6, 2));
    Lbl_Z_Shift->SetCaption(FloatToStrF(ZShift, 6, 2));
    Lbl_Trans->SetCaption(FloatToStrF(Alpha, 3, 1));
    Lbl_Resolution->SetCaption(std::to_string(Resolution));
    DrawScene();
}

void TForm1::Chk_OrthoClick(TObject*) {
    ReadControls();
    GLResize(static_cast<int>(ViewWidth), static_cast<int>(ViewHeight), Ortho);
    DrawScene();
}
