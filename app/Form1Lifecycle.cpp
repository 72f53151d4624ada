// The window's life: construction, the create, show, paint, activate and destroy
// events, the two redraw timers and the window-level buttons.
#include <string>

#include "app/Form1.h"
#include "gl/Context.h"
#include "gl/Texture.h"

TForm1::TForm1(ToolCore& core, FormEnvironment env)
    : TForm("Form1"), core_(core), State(core.State), Playback(core.Playback), env_(env) {
    CreateLayout();
    State.SuppressEvents = false;
    State.TextVibrateOffset = 0.0f;
    InitTeachTable();
}

TForm1::~TForm1() {
    if (OnDestroy) OnDestroy(this);
}

void TForm1::InitControls() {
    Cmb_TextSize->SetItemIndex(2);  // "L"
    Cmb_TextDir->SetItemIndex(0);   // "X"
    Cmb_RBT1_Slot->ClearItems();
    for (int slot = 1; slot <= kFoupSlotCount; ++slot) Cmb_RBT1_Slot->AddItem(std::to_string(slot));
    Cmb_RBT1_Slot->SetItemIndex(0);
    Cmb_RBT1_Pos->SetItemIndex(0);  // "Home"
    Cmb_RBT2_Pos->SetItemIndex(0);
    for (TComboBox* valve : {Cmb_LL1_DV, Cmb_TM_GV1, Cmb_TM_GV2, Cmb_TM_GV3, Cmb_TM_GV4}) valve->SetItemIndex(kValveClose);
    for (TComboBox* pins : {Cmb_PM1_Pin, Cmb_PM2_Pin}) pins->SetItemIndex(kPinDown);
}

void TForm1::FormCreate(TObject*) {
    SetCaption(std::string(kDesignCaption) + kVersion);
    InitControls();
    SetFoupSlots(0, true);
    SetFoupSlots(1, true);
    ReadControls();
    GLInit(env_.View, State.BackColor);
    GLResize(static_cast<int>(State.ViewWidth), static_cast<int>(State.ViewHeight), State.Ortho);
    // An unreadable bitmap throws out of here: the rest of the list stays unloaded and
    // the application shows the error; the window still comes up.
    LoadTextureList(kTextureList, State.Textures.data(), static_cast<int>(State.Textures.size()), env_.ReadBitmap);
}

void TForm1::FormShow(TObject*) {
    Chk_ShowDetailClick(nullptr);  // collapses the bottom panel to its top strip
    Tkb_AngleChange(nullptr);
    Tkb_Light_PosChange(nullptr);
    Chk_LightClick(nullptr);
    Tkb_Text_PosChange(nullptr);
    Tkb_RBT_AxisChange(nullptr);
    Chk_DrawTextClick(nullptr);
    Cmb_EquipmentChange(nullptr);
    Tim_Draw->SetEnabled(true);
}

void TForm1::FormPaint(TObject*) { Tim_Draw->SetEnabled(true); }

void TForm1::FormActivate(TObject*) { Tim_Draw->SetEnabled(true); }

void TForm1::FormDestroy(TObject*) { GLRelease(env_.View); }

// A one-shot request: requests made while it is pending give a single frame.
void TForm1::Tim_DrawTimer(TObject*) {
    Tim_Draw->SetEnabled(false);
    DrawScene();
}

// Coming back to the window draws one frame; staying active draws nothing.
void TForm1::Tim_ActiveCheckTimer(TObject*) {
    if (!WasActive && Active()) DrawScene();
    WasActive = Active();
}

void TForm1::Btn_ExitClick(TObject*) { Close(); }

// The detailed panel is 197 pixels taller than the compact one. The window grows
// before the panel does and shrinks after it, so the view is never squeezed and ends
// each toggle at the height it had.
void TForm1::Chk_ShowDetailClick(TObject*) {
    constexpr int kGrow = kBottomDetailed - kBottomCompact;
    if (Chk_ShowDetail->Checked()) {
        SetClientSize(ClientWidth(), ClientHeight() + kGrow);
        Pnl_Bottom->SetHeight(kBottomDetailed);
    } else {
        Pnl_Bottom->SetHeight(kBottomCompact);
        SetClientSize(ClientWidth(), ClientHeight() - kGrow);
    }
}

void TForm1::Chk_x2Click(TObject* Sender) {
    const auto* box = dynamic_cast<TCheckBox*>(Sender);
    if (!box) box = Chk_x2;
    Tim_Animation->SetInterval(box->Checked() ? 25 : 50);
}
