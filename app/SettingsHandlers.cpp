// Settings panels: lights, colours, options, text and equipment. Each handler reads
// the controls, updates what depends on them and draws. The equipment handlers stay
// quiet while SuppressEvents is set, so a run of control changes draws once.
#include <initializer_list>

#include "app/Form1.h"
#include "app/Format.h"
#include "gl/Context.h"
#include "gl/Lights.h"

namespace {

// A light label: which slot and field of the light table it shows, and how.
struct LightLabel {
    TLabel* TForm1::*label;
    int slot;
    float LightParam::*value;
    int precision;
    int digits;
};

const LightLabel kLightLabels[] = {
    {&TForm1::Lbl_Light1_Pos_X, 0, &LightParam::PosX, 5, 1},
    {&TForm1::Lbl_Light1_Pos_Y, 0, &LightParam::PosY, 5, 1},
    {&TForm1::Lbl_Light1_Pos_Z, 0, &LightParam::PosZ, 5, 1},
    {&TForm1::Lbl_Light1_Amb, 0, &LightParam::Ambient, 4, 2},
    {&TForm1::Lbl_Light1_Diff, 0, &LightParam::Diffuse, 4, 2},
    {&TForm1::Lbl_Light2_Pos_X, 1, &LightParam::PosX, 5, 1},
    {&TForm1::Lbl_Light2_Pos_Y, 1, &LightParam::PosY, 5, 1},
    {&TForm1::Lbl_Light2_Pos_Z, 1, &LightParam::PosZ, 5, 1},
    {&TForm1::Lbl_Light2_Amb, 1, &LightParam::Ambient, 4, 2},
    {&TForm1::Lbl_Light2_Diff, 1, &LightParam::Diffuse, 4, 2},
};

// The five sliders of each user light, greyed out while its slot is off.
TTrackBar* TForm1::* const kLightSliders[2][5] = {
    {&TForm1::Tkb_Light1_Pos_X, &TForm1::Tkb_Light1_Pos_Y, &TForm1::Tkb_Light1_Pos_Z, &TForm1::Tkb_Light1_Amb,
     &TForm1::Tkb_Light1_Diff},
    {&TForm1::Tkb_Light2_Pos_X, &TForm1::Tkb_Light2_Pos_Y, &TForm1::Tkb_Light2_Pos_Z, &TForm1::Tkb_Light2_Amb,
     &TForm1::Tkb_Light2_Diff},
};

// A text label: the text record's field it shows, and how.
struct TextLabel {
    TLabel* TForm1::*label;
    float TextParam::*value;
    int precision;
    int digits;
};

const TextLabel kTextLabels[] = {
    {&TForm1::Lbl_Text_X, &TextParam::PosX, 5, 2},
    {&TForm1::Lbl_Text_Y, &TextParam::PosY, 5, 2},
    {&TForm1::Lbl_Text_Z, &TextParam::PosZ, 5, 2},  // includes the vibration offset
    {&TForm1::Lbl_TextWidth, &TextParam::Width, 3, 1},
};

}  // namespace

void TForm1::Tkb_Light_PosChange(TObject*) {
    ReadControls();
    for (const LightLabel& l : kLightLabels)
        (this->*l.label)->SetCaption(FloatToStrF(LightTable[l.slot].*l.value, l.precision, l.digits));
    ApplyLights();
    DrawScene();
}

// Labels and swatches stay as they are: only the sliders of a light that is off grey out.
void TForm1::Chk_LightClick(TObject*) {
    ReadControls();
    for (int slot = 0; slot < 2; ++slot)
        for (TTrackBar* TForm1::*slider : kLightSliders[slot]) (this->*slider)->SetEnabled(LightTable[slot].Enabled);
    ApplyLights();
    DrawScene();
}

// Every swatch re-applies the background and the projection after a choice, not only
// the background one; the frame itself is requested, so a burst of choices draws once.
void TForm1::Shp_ColorMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
    auto* swatch = dynamic_cast<TShape*>(Sender);
    if (!swatch) return;
    ColorDialog1->Color = swatch->BrushColor();
    if (!ColorDialog1->Execute()) return;
    swatch->SetBrushColor(ColorDialog1->Color);
    ReadControls();
    GLSetBackColor(State.BackColor);
    GLResize(static_cast<int>(State.ViewWidth), static_cast<int>(State.ViewHeight), State.Ortho);
    Tim_Draw->SetEnabled(true);
}

void TForm1::Chk_DrawFloorClick(TObject*) { DrawScene(); }

// Frame-only mode switches every light off (ReadControls), so the light and plasma
// boxes grey out; their check marks stay for when fill comes back.
void TForm1::Chk_DrawFillFrameClick(TObject*) {
    const bool frameOnly = !Chk_DrawFill->Checked() && Chk_DrawFrame->Checked();
    for (TCheckBox* box : {Chk_Light1, Chk_Light2, Chk_PM1_Plasma, Chk_PM2_Plasma}) box->SetEnabled(!frameOnly);
    DrawScene();
}

// Showing the text offers every text control, the direction box included; the lock
// rule is applied again only when the lock or vibrate box is clicked.
void TForm1::Chk_DrawTextClick(TObject*) {
    ReadControls();
    const bool v = State.Text.Visible;
    for (TControl* c : std::initializer_list<TControl*>{
             Edt_TextData, Tkb_Text_X, Tkb_Text_Y, Tkb_Text_Z, Tkb_TextWidth, Lbl_Text_X, Lbl_Text_Y, Lbl_Text_Z,
             Lbl_TextWidth, Cmb_TextDir, Cmb_TextSize, Chk_TextDir_Lock, Chk_Text_Vibrate})
        c->SetEnabled(v);
    DrawScene();
}

// Text locked to the screen faces the viewer, so its direction is not offered.
void TForm1::Chk_TextDir_LockClick(TObject*) {
    Cmb_TextDir->SetEnabled(!Chk_TextDir_Lock->Checked());
    DrawScene();
}

void TForm1::Edt_TextDataChange(TObject*) { DrawScene(); }
void TForm1::Cmb_TextSizeChange(TObject*) { DrawScene(); }
void TForm1::Cmb_TextDirChange(TObject*) { DrawScene(); }

void TForm1::Tkb_Text_PosChange(TObject*) {
    ReadControls();
    for (const TextLabel& l : kTextLabels)
        (this->*l.label)->SetCaption(FloatToStrF(State.Text.*l.value, l.precision, l.digits));
    DrawScene();
}

void TForm1::Tkb_EquipmentChange(TObject*) {
    if (State.SuppressEvents) return;
    ReadControls();
    Lbl_ALG_Angle->SetCaption(FloatToStrF(State.AlgAngle, 4, 0));  // whole degrees
    DrawScene();
}

void TForm1::Chk_EquipmentChkClick(TObject*) {
    if (State.SuppressEvents) return;
    DrawScene();
}

void TForm1::Cmb_EquipmentChange(TObject*) {
    if (State.SuppressEvents) return;
    DrawScene();
}
