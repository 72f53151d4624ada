// ReadControls: the controls into the scene state, light slots 0 to 3 on the way.
#include <cmath>

#include "app/Form1.h"
#include "app/Format.h"
#include "gl/Lights.h"
#include "scene/Frame.h"
#include "scene/FramePresenter.h"
#include "scene/Layout.h"
#include "track/Interlocks.h"

namespace {

// A slider value in scene units: position times its factor, taken in extended
// precision and stored as float.
float Scaled(const TTrackBar* t, long double factor) { return static_cast<float>(t->Position() * factor); }

// The plasma glows hang above PM1 and PM2 (scene/Layout.h).
constexpr float kGlowAmbient = 0.5f, kGlowDiffuse = 0.3f;
constexpr float kGlowCutoff = 20.0f, kGlowExponent = 2.0f;  // degrees; a spot straight down

}  // namespace

bool TForm1::StateIsCurrent() const { return core_.Read.Done && core_.Read.Values == ValueChanges(); }

void TForm1::ReadControls() {
    const double ratio = env_.View ? env_.View->DevicePixelRatio() : 1.0;
    // A read with nothing changed since the last one would give the state it holds: it is
    // left out, all but the light table's send as the read ends.
    const ToolCore::LastRead& last = core_.Read;
    if (StateIsCurrent() && last.PixelRatio == ratio && last.TextBob == State.TextVibrateOffset &&
        last.Lights == LightTable) {
        ApplyLights();
        return;
    }
    ReadAll(ratio);
    core_.Read = {ValueChanges(), ratio, State.TextVibrateOffset, LightTable, true};
}

void TForm1::ReadAll(double ratio) {
    const LightSendHold hold;  // twelve light setters below, one send as the read ends

    // 1. View
    State.ViewWidth = static_cast<std::uint32_t>(std::lround(Pnl_GL->Width() * ratio));
    State.ViewHeight = static_cast<std::uint32_t>(std::lround(Pnl_GL->Height() * ratio));
    State.XAngle = Scaled(Tkb_X_Angle, 0.1L);
    State.ZAngle = Scaled(Tkb_Z_Angle, 0.1L);
    State.Zoom = Scaled(Tkb_Zoom, 0.01L);
    State.XShift = Scaled(Tkb_X_Shift, 0.01L);
    State.YShift = Scaled(Tkb_Y_Shift, 0.01L);
    State.ZShift = Scaled(Tkb_Z_Shift, 0.01L);
    State.Resolution = Tkb_Resolution->Position();

    // 2. Drawing mode. Frame-only (outlines without fill) switches every light off.
    State.Ortho = Chk_Ortho->Checked();
    State.DrawFill = Chk_DrawFill->Checked();
    State.DrawFrame = Chk_DrawFrame->Checked();
    const bool frameOnly = !State.DrawFill && State.DrawFrame;

    // 3, 4. The user lights: Light1 a point light, Light2 a direction (w = 0).
    const bool light1 = Chk_Light1->Checked() && !frameOnly;
    const bool light2 = Chk_Light2->Checked() && !frameOnly;
    SetLightEnabled(0, light1);
    SetLightPos(0, Scaled(Tkb_Light1_Pos_X, 0.1L), Scaled(Tkb_Light1_Pos_Y, 0.1L), Scaled(Tkb_Light1_Pos_Z, 0.1L), 1.0f);
    SetLightColor(0, Shp_Color_Light1->BrushColor(), Scaled(Tkb_Light1_Amb, 0.01L), Scaled(Tkb_Light1_Diff, 0.01L));
    SetLightEnabled(1, light2);
    SetLightPos(1, Scaled(Tkb_Light2_Pos_X, 0.1L), Scaled(Tkb_Light2_Pos_Y, 0.1L), Scaled(Tkb_Light2_Pos_Z, 0.1L), 0.0f);
    SetLightColor(1, Shp_Color_Light2->BrushColor(), Scaled(Tkb_Light2_Amb, 0.01L), Scaled(Tkb_Light2_Diff, 0.01L));

    // 5 to 7. The plasma glows: spots straight down (OpenGL axes) above each chamber.
    State.PmPlasma[0] = Chk_PM1_Plasma->Checked() && !frameOnly;
    State.PmPlasma[1] = Chk_PM2_Plasma->Checked() && !frameOnly;
    const TShape* glowColor[2] = {Shp_Color_PM1_Plasma, Shp_Color_PM2_Plasma};
    for (int pm = 0; pm < 2; ++pm) {
        const int slot = 2 + pm;
        SetLightEnabled(slot, State.PmPlasma[pm]);
        SetLightPos(slot, kProcessModule[pm].x, kProcessModule[pm].y, kPlasmaGlowZ, 1.0f);
        SetLightColor(slot, glowColor[pm]->BrushColor(), kGlowAmbient, kGlowDiffuse);
        SetLightSpot(slot, true, 0.0f, -1.0f, 0.0f, kGlowCutoff, kGlowExponent);
    }

    // 8, 9. Transparency exists only while some light is in use.
    State.LightingOn = light1 || light2 || State.PmPlasma[0] || State.PmPlasma[1];
    State.Alpha = State.LightingOn ? Scaled(Tkb_Trans, 0.1L) : 1.0f;

    // 10. Floor
    State.DrawFloor = Chk_DrawFloor->Checked();

    // 11. Text. The vibration offset is added to the freshly read height, never accumulated.
    State.Text.Visible = Chk_DrawText->Checked();
    State.Text.Width = Scaled(Tkb_TextWidth, 0.1L);
    State.Text.Size = static_cast<float>(Cmb_TextSize->ItemIndex());
    State.Text.Direction = Cmb_TextDir->ItemIndex();
    State.Text.PosX = Scaled(Tkb_Text_X, 0.01L);
    State.Text.PosY = Scaled(Tkb_Text_Y, 0.01L);
    State.Text.PosZ = Scaled(Tkb_Text_Z, 0.01L);
    State.TextVibrate = Chk_Text_Vibrate->Checked();
    if (State.TextVibrate) State.Text.PosZ += State.TextVibrateOffset;
    State.Text.Text = ToTextRecord(Edt_TextData->Text());  // one byte per character typed
    State.Text.DirLock = Chk_TextDir_Lock->Checked();
    State.Text.Color = clWhite;
    State.Text.Alpha = State.Alpha;

    // 12. Colours
    State.BackColor = Shp_Color_Back->BrushColor();
    State.FrameColor = Shp_Color_Frame->BrushColor();

    // 13. Robots. RBT2 has no slot box: its slot is always 0.
    struct RobotControls {
        TTrackBar *r1, *r2, *z, *t, *x;
        TComboBox* slot;
        TCheckBox *dualArm, *wafer1, *wafer2;
        TShape *body, *hand;
    };
    const RobotControls robots[2] = {
        {Tkb_RBT1_R1Axis, Tkb_RBT1_R2Axis, Tkb_RBT1_ZAxis, Tkb_RBT1_TAxis, Tkb_RBT1_XAxis, Cmb_RBT1_Slot,
         Chk_RBT1_DualArm, Chk_RBT1_R1_Wafer, Chk_RBT1_R2_Wafer, Shp_Color_RBT1_Body, Shp_Color_RBT1_Hand},
        {Tkb_RBT2_R1Axis, Tkb_RBT2_R2Axis, Tkb_RBT2_ZAxis, Tkb_RBT2_TAxis, Tkb_RBT2_XAxis, nullptr,
         Chk_RBT2_DualArm, Chk_RBT2_R1_Wafer, Chk_RBT2_R2_Wafer, Shp_Color_RBT2_Body, Shp_Color_RBT2_Hand},
    };
    for (int i = 0; i < 2; ++i) {
        const RobotControls& r = robots[i];
        State.RbtR1[i] = Scaled(r.r1, 0.01L);
        State.RbtR2[i] = Scaled(r.r2, 0.01L);
        State.RbtZ[i] = Scaled(r.z, 0.0001L);
        State.RbtT[i] = Scaled(r.t, 0.1L);
        State.RbtX[i] = Scaled(r.x, 0.001L);
        State.RbtSlot[i] = r.slot ? r.slot->ItemIndex() : 0;
        State.RbtDualArm[i] = r.dualArm->Checked();
        State.RbtWafer[i][0] = r.wafer1->Checked();
        State.RbtWafer[i][1] = r.wafer2->Checked();
        State.RbtBodyColor[i] = r.body->BrushColor();
        State.RbtHandColor[i] = r.hand->BrushColor();
    }

    // 14. Robot options
    State.RbtMultiDraw = Chk_RBT_MultiDraw->Checked();
    State.RbtTestRotate = Chk_RBT_Test_Rotate->Checked();

    // 15. Equipment colours
    State.DrawEFEM = Chk_DrawEFEM->Checked();
    State.FoupColor = Shp_Color_FOUP->BrushColor();
    State.TmPlateColor = clBlack;
    State.ChamberColor = Shp_Color_Chamber->BrushColor();
    State.WaferColor = Shp_Color_Wafer->BrushColor();

    // 16. Equipment states
    State.LpFoup[0] = Chk_LP1_FOUP->Checked();
    State.LpDock[0] = Chk_LP1_Dock->Checked();
    State.LpFoup[1] = Chk_LP2_FOUP->Checked();
    State.LpDock[1] = Chk_LP2_Dock->Checked();
    State.AlgWafer = Chk_ALG_Wafer->Checked();
    State.AlgAngle = Scaled(Tkb_ALG_Angle, 1.0L);
    State.LlChamber = Chk_LL_Chamber->Checked();
    State.LlDoorValve = Cmb_LL1_DV->ItemIndex();
    State.LlWafer[0] = Chk_LL1_Wafer1->Checked();
    State.LlWafer[1] = Chk_LL1_Wafer2->Checked();
    State.TmChamber = Chk_TM_Chamber->Checked();
    State.GateValve = {Cmb_TM_GV1->ItemIndex(), Cmb_TM_GV2->ItemIndex(), Cmb_TM_GV3->ItemIndex(), Cmb_TM_GV4->ItemIndex()};
    State.PmDraw[0] = Chk_PM1_Draw->Checked();
    State.PmWafer[0] = Chk_PM1_Wafer->Checked();
    State.PmPin[0] = Cmb_PM1_Pin->ItemIndex();
    State.PmDraw[1] = Chk_PM2_Draw->Checked();
    State.PmWafer[1] = Chk_PM2_Wafer->Checked();
    State.PmPin[1] = Cmb_PM2_Pin->ItemIndex();
}
