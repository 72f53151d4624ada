// ReadControls: the scene state at start, frame-only mode, the vibration offset and
// the light slots it fills.
#include <gtest/gtest.h>

#include <cstring>

#include "gl/Lights.h"
#include "tests/app/FormFixture.h"

namespace {

using ReadControls = FormFixture;

// Makes no read of its own: the expected values are what the create and show events left behind
// when SetUp ran, before the clock moves.
TEST_F(ReadControls, StartValues) {
    const TForm1& f = *form;
    // The height is that of Pnl_GL in the compact layout, which the show event has already
    // collapsed the window to.
    EXPECT_EQ(f.ViewWidth, 598u);
    EXPECT_EQ(f.ViewHeight, 300u);
    // Each row pairs the value read with the value wanted, and the name tells a failing row apart
    // in the output.
    const std::pair<const char*, std::pair<float, float>> floats[] = {
        {"XAngle", {f.XAngle, 15.0f}},       {"ZAngle", {f.ZAngle, -30.0f}},   {"Zoom", {f.Zoom, -2.5f}},
        {"XShift", {f.XShift, 0.0f}},        {"YShift", {f.YShift, 1.0f}},     {"ZShift", {f.ZShift, -0.2f}},
        {"Alpha", {f.Alpha, 0.8f}},          {"Text.Width", {f.Text.Width, 2.0f}},
        {"Text.Size", {f.Text.Size, 2.0f}},  {"Text.PosZ", {f.Text.PosZ, 0.5f}}, {"Text.Alpha", {f.Text.Alpha, 0.8f}},
        {"RbtR1[0]", {f.RbtR1[0], -0.2f}},   {"RbtR1[1]", {f.RbtR1[1], -0.2f}}, {"RbtZ[0]", {f.RbtZ[0], 0.0f}},
        {"RbtT[1]", {f.RbtT[1], 0.0f}},      {"AlgAngle", {f.AlgAngle, 0.0f}},
    };
    for (auto [name, v] : floats) EXPECT_FLOAT_EQ(v.first, v.second) << name;
    EXPECT_EQ(f.Resolution, 30);
    EXPECT_FALSE(f.Ortho);
    EXPECT_TRUE(f.LightingOn);
    EXPECT_TRUE(f.DrawFloor && f.DrawFill && !f.DrawFrame);
    EXPECT_EQ(f.BackColor, clBlack);
    EXPECT_EQ(f.FrameColor, 0x2D2D2Du);
    EXPECT_TRUE(f.TextVibrate);
    EXPECT_FALSE(f.Text.Visible);
    EXPECT_EQ(f.Text.Direction, 0);
    EXPECT_EQ(f.Text.Text, "Robot Test");
    EXPECT_EQ(f.Text.Color, 0xFFFFFFu);
    // The slot is the combo's zero-based index, so 0 here is the item shown as "1".
    EXPECT_EQ(f.RbtSlot[0], 0);
    EXPECT_EQ(f.RbtBodyColor[0], 0xE1E1E1u);
    EXPECT_EQ(f.RbtHandColor[1], 0xE1FFFFu);
    EXPECT_TRUE(f.DrawEFEM);
    EXPECT_EQ(f.LpFoup, (std::array<bool, 2>{true, false}));
    EXPECT_EQ(f.LpDock, (std::array<bool, 2>{false, false}));
    EXPECT_TRUE(f.LlChamber && f.TmChamber);
    EXPECT_EQ(f.LlDoorValve, kValveClose);
    EXPECT_EQ(f.GateValve, (std::array<int32_t, 4>{1, 1, 1, 1}));
    EXPECT_EQ(f.PmPin, (std::array<int32_t, 2>{kPinDown, kPinDown}));
    EXPECT_EQ(f.PmDraw, (std::array<bool, 2>{true, true}));
    EXPECT_EQ(f.PmPlasma, (std::array<bool, 2>{false, false}));
    EXPECT_EQ(f.FoupColor, 0x0080FFu);
    EXPECT_EQ(f.TmPlateColor, clBlack);
    EXPECT_EQ(f.ChamberColor, clSilver);
    EXPECT_EQ(f.WaferColor, clGray);
    EXPECT_FALSE(f.SuppressEvents);
}

// LightTable is a global rather than a member of the form, so this checks what the show event's
// reads wrote into it.
TEST_F(ReadControls, FillsTheLightSlots) {
    const LightParam& l1 = LightTable[0];
    EXPECT_TRUE(l1.Enabled);
    EXPECT_FLOAT_EQ(l1.PosX, -5.0f);
    EXPECT_FLOAT_EQ(l1.PosY, 10.0f);
    EXPECT_FLOAT_EQ(l1.PosW, 1.0f);  // a point light
    EXPECT_FLOAT_EQ(l1.Diffuse, 0.8f);
    EXPECT_FLOAT_EQ(l1.Ambient, 0.3f);
    EXPECT_EQ(l1.Color, clWhite);
    const LightParam& l2 = LightTable[1];
    EXPECT_FLOAT_EQ(l2.PosW, 0.0f);  // a direction
    EXPECT_FLOAT_EQ(l2.PosY, -5.0f);
    EXPECT_EQ(l2.Color, clSilver);
    // Slot 3 belongs to the PM2 plasma and is off at start, yet its position, direction and colour
    // are filled in all the same.
    const LightParam& glow = LightTable[3];
    EXPECT_FALSE(glow.Enabled);
    EXPECT_FLOAT_EQ(glow.PosX, 0.44f);
    EXPECT_FLOAT_EQ(glow.PosZ, 1.275f);
    EXPECT_TRUE(glow.Spot);
    EXPECT_FLOAT_EQ(glow.SpotDirY, -1.0f);
    EXPECT_FLOAT_EQ(glow.SpotCutoff, 20.0f);
    EXPECT_EQ(glow.Color, clAqua);
}

TEST_F(ReadControls, FrameOnlySwitchesEveryLightOffAndAlphaToOne) {
    // Switched on first, so that the false PmPlasma below can only come from frame-only mode and
    // not from an unchecked box.
    form->Chk_PM1_Plasma->Toggle();
    form->Chk_DrawFrame->Toggle();
    form->Chk_DrawFill->Toggle();  // now frame only
    form->ReadControls();
    EXPECT_FALSE(form->LightingOn);
    EXPECT_FLOAT_EQ(form->Alpha, 1.0f);
    EXPECT_FLOAT_EQ(form->Text.Alpha, 1.0f);
    EXPECT_EQ(form->PmPlasma, (std::array<bool, 2>{false, false}));
    for (int slot = 0; slot < 4; ++slot) EXPECT_FALSE(LightTable[slot].Enabled) << slot;
    // The mode overrides what is read but leaves the boxes alone, so PM1's plasma returns without
    // being toggled again. It lights slot 2; slot 3 stays out of the check because PM2's plasma
    // was never on.
    form->Chk_DrawFill->Toggle();  // fill again: everything comes back from the check boxes
    form->ReadControls();
    EXPECT_TRUE(form->LightingOn);
    EXPECT_FLOAT_EQ(form->Alpha, 0.8f);
    EXPECT_TRUE(form->PmPlasma[0]);
    EXPECT_TRUE(LightTable[0].Enabled && LightTable[1].Enabled && LightTable[2].Enabled);
}

// Lighting counts as on while at least one light is. With both lamps off and no plasma, alpha is
// forced to 1 whatever the transparency slider says.
TEST_F(ReadControls, NoLightMeansOpaque) {
    form->Chk_Light1->Toggle();
    form->Chk_Light2->Toggle();
    form->ReadControls();
    EXPECT_FALSE(form->LightingOn);
    EXPECT_FLOAT_EQ(form->Alpha, 1.0f);
    form->Chk_PM2_Plasma->Toggle();  // a glow alone is light enough
    form->ReadControls();
    EXPECT_TRUE(form->LightingOn);
    EXPECT_FLOAT_EQ(form->Alpha, 0.8f);
}

// Each read starts again from the slider's 0.5 and adds the offset. Adding to the previous result
// instead would give 0.59 after three reads of 0.03.
TEST_F(ReadControls, VibrationOffsetIsAddedOnceNeverAccumulated) {
    form->TextVibrateOffset = 0.03f;
    form->ReadControls();
    form->ReadControls();
    form->ReadControls();
    EXPECT_FLOAT_EQ(form->Text.PosZ, 0.5f + 0.03f);
    form->Chk_Text_Vibrate->SetEnabled(true);
    // Vibration is on at start, so this turns it off. The offset is still 0.03 but is no longer
    // added.
    form->Chk_Text_Vibrate->Toggle();
    form->ReadControls();
    EXPECT_FLOAT_EQ(form->Text.PosZ, 0.5f);
}

TEST_F(ReadControls, SecondRobotSlotIsAlwaysZero) {
    form->Cmb_RBT1_Slot->SetItemIndex(12);
    form->ReadControls();
    EXPECT_EQ(form->RbtSlot[0], 12);
    EXPECT_EQ(form->RbtSlot[1], 0);
}

TEST_F(ReadControls, TwoReadsWithoutAChangeAreIdentical) {
    // A nonzero offset, so that a read which built on the one before would show up as a
    // difference.
    form->TextVibrateOffset = -0.01f;
    form->Tkb_RBT2_XAxis->SetPosition(-150);
    form->ReadControls();
    // Copies just the SceneState part of the form, as the second read overwrites the fields in
    // place.
    const SceneState first = *form;
    const LightTableT lights = LightTable;
    form->ReadControls();
    EXPECT_TRUE(static_cast<const SceneState&>(*form) == first);
    EXPECT_EQ(0, std::memcmp(&lights, &LightTable, sizeof lights));
    EXPECT_FLOAT_EQ(form->RbtX[1], -0.15f);
}

TEST_F(ReadControls, ScalesEachSliderByItsOwnFactor) {
    struct Case {
        TTrackBar* TForm1::*bar;
        int position;
        float TForm1::*field;  // nullptr: checked through the robot arrays below
        float want;
    };
    // One read picks up all five sliders. The divisors differ: 1260 / 10000 = 0.126 for the Z
    // axis, 55 / 100 = 0.55 for R2, -4000 / 100 = -40 for zoom, and 80 / 10 = 8 for the text
    // width.
    form->Tkb_RBT1_ZAxis->SetPosition(1260);
    form->Tkb_RBT1_R2Axis->SetPosition(55);
    form->Tkb_Zoom->SetPosition(-4000);
    form->Tkb_Text_Y->SetPosition(-1000);
    form->Tkb_TextWidth->SetPosition(80);
    form->ReadControls();
    EXPECT_FLOAT_EQ(form->RbtZ[0], 0.126f);
    EXPECT_FLOAT_EQ(form->RbtR2[0], 0.55f);
    EXPECT_FLOAT_EQ(form->Zoom, -40.0f);
    EXPECT_FLOAT_EQ(form->Text.PosY, -10.0f);
    EXPECT_FLOAT_EQ(form->Text.Width, 8.0f);
}

}  // namespace
