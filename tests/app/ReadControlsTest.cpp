// ReadControls: the scene state at start, frame-only mode, the vibration offset and
// the light slots it fills.
#include <gtest/gtest.h>

#include <cstring>

#include "gl/Lights.h"
#include "tests/app/FormFixture.h"

namespace {

using ReadControls = FormFixture;

// ReadControls is not called in this test, so the values checked are those the fixture leaves in
// State before the test body runs. A changed default of a control shows up here first.
TEST_F(ReadControls, StartValues) {
    const TForm1& f = *form;
    EXPECT_EQ(f.State.ViewWidth, 598u);
    EXPECT_EQ(f.State.ViewHeight, 300u);
    // Each row pairs a field's value with the one expected, under a name that the loop below
    // prints, so a failure says which field is off. Text.PosZ is exactly 0.5 only while
    // TextVibrateOffset is zero, since TextVibrate is on at the start and the offset would be
    // added.
    const std::pair<const char*, std::pair<float, float>> floats[] = {
        {"XAngle", {f.State.XAngle, 15.0f}},       {"ZAngle", {f.State.ZAngle, -30.0f}},   {"Zoom", {f.State.Zoom, -2.5f}},
        {"XShift", {f.State.XShift, 0.0f}},        {"YShift", {f.State.YShift, 1.0f}},     {"ZShift", {f.State.ZShift, -0.2f}},
        {"Alpha", {f.State.Alpha, 0.8f}},          {"Text.Width", {f.State.Text.Width, 2.0f}},
        {"Text.Size", {f.State.Text.Size, 2.0f}},  {"Text.PosZ", {f.State.Text.PosZ, 0.5f}}, {"Text.Alpha", {f.State.Text.Alpha, 0.8f}},
        {"RbtR1[0]", {f.State.RbtR1[0], -0.2f}},   {"RbtR1[1]", {f.State.RbtR1[1], -0.2f}}, {"RbtZ[0]", {f.State.RbtZ[0], 0.0f}},
        {"RbtT[1]", {f.State.RbtT[1], 0.0f}},      {"AlgAngle", {f.State.AlgAngle, 0.0f}},
    };
    for (auto [name, v] : floats) EXPECT_FLOAT_EQ(v.first, v.second) << name;
    EXPECT_EQ(f.State.Resolution, 30);
    EXPECT_FALSE(f.State.Ortho);
    EXPECT_TRUE(f.State.LightingOn);
    EXPECT_TRUE(f.State.DrawFloor && f.State.DrawFill && !f.State.DrawFrame);
    EXPECT_EQ(f.State.BackColor, clBlack);
    EXPECT_EQ(f.State.FrameColor, 0x2D2D2Du);
    EXPECT_TRUE(f.State.TextVibrate);
    EXPECT_FALSE(f.State.Text.Visible);
    EXPECT_EQ(f.State.Text.Direction, 0);
    EXPECT_EQ(f.State.Text.Text, "Robot Test");
    EXPECT_EQ(f.State.Text.Color, 0xFFFFFFu);
    EXPECT_EQ(f.State.RbtSlot[0], 0);
    EXPECT_EQ(f.State.RbtBodyColor[0], 0xE1E1E1u);
    EXPECT_EQ(f.State.RbtHandColor[1], 0xE1FFFFu);
    EXPECT_TRUE(f.State.DrawEFEM);
    EXPECT_EQ(f.State.LpFoup, (std::array<bool, 2>{true, false}));
    EXPECT_EQ(f.State.LpDock, (std::array<bool, 2>{false, false}));
    EXPECT_TRUE(f.State.LlChamber && f.State.TmChamber);
    EXPECT_EQ(f.State.LlDoorValve, kValveClose);
    EXPECT_EQ(f.State.GateValve, (std::array<int32_t, 4>{1, 1, 1, 1}));
    EXPECT_EQ(f.State.PmPin, (std::array<int32_t, 2>{kPinDown, kPinDown}));
    EXPECT_EQ(f.State.PmDraw, (std::array<bool, 2>{true, true}));
    EXPECT_EQ(f.State.PmPlasma, (std::array<bool, 2>{false, false}));
    // TColor holds its bytes as 0x00BBGGRR, so 0x0080FF is red 255, green 128, blue 0.
    EXPECT_EQ(f.State.FoupColor, 0x0080FFu);
    EXPECT_EQ(f.State.TmPlateColor, clBlack);
    EXPECT_EQ(f.State.ChamberColor, clSilver);
    EXPECT_EQ(f.State.WaferColor, clGray);
    EXPECT_FALSE(f.State.SuppressEvents);
}

// LightTable is global and lies outside State, so it is checked on its own.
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
    // A slot that is switched off is filled all the same: position, cone and colour already stand
    // there while Enabled is false.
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
    // The glow is switched on first, so that the false expected of PmPlasma below is a value
    // forced by frame-only mode and not just the start value.
    form->Chk_PM1_Plasma->Toggle();
    // The frame goes on before the fill goes off, which leaves DrawFrame alone set.
    form->Chk_DrawFrame->Toggle();
    form->Chk_DrawFill->Toggle();  // now frame only
    form->ReadControls();
    EXPECT_FALSE(form->State.LightingOn);
    EXPECT_FLOAT_EQ(form->State.Alpha, 1.0f);
    EXPECT_FLOAT_EQ(form->State.Text.Alpha, 1.0f);
    EXPECT_EQ(form->State.PmPlasma, (std::array<bool, 2>{false, false}));
    for (int slot = 0; slot < 4; ++slot) EXPECT_FALSE(LightTable[slot].Enabled) << slot;
    // Frame-only mode overrides what is read and leaves the check boxes as they were, so one
    // toggle brings back Alpha 0.8 and the PM1 glow.
    form->Chk_DrawFill->Toggle();  // fill again: everything comes back from the check boxes
    form->ReadControls();
    EXPECT_TRUE(form->State.LightingOn);
    EXPECT_FLOAT_EQ(form->State.Alpha, 0.8f);
    EXPECT_TRUE(form->State.PmPlasma[0]);
    // Slot 2 is lit by the PM1 box; slot 3 is left out because its glow was not switched on.
    EXPECT_TRUE(LightTable[0].Enabled && LightTable[1].Enabled && LightTable[2].Enabled);
}

// Alpha follows LightingOn: the slider's 0.8 counts only while at least one light or glow is on,
// otherwise it is 1.
TEST_F(ReadControls, NoLightMeansOpaque) {
    form->Chk_Light1->Toggle();
    form->Chk_Light2->Toggle();
    form->ReadControls();
    EXPECT_FALSE(form->State.LightingOn);
    EXPECT_FLOAT_EQ(form->State.Alpha, 1.0f);
    form->Chk_PM2_Plasma->Toggle();  // a glow alone is light enough
    form->ReadControls();
    EXPECT_TRUE(form->State.LightingOn);
    EXPECT_FLOAT_EQ(form->State.Alpha, 0.8f);
}

TEST_F(ReadControls, VibrationOffsetIsAddedOnceNeverAccumulated) {
    // The offset is kept apart from Text.PosZ, which each read works out afresh from the slider.
    // Adding to the old PosZ instead would give 0.59 after three reads, not 0.53.
    form->State.TextVibrateOffset = 0.03f;
    form->ReadControls();
    form->ReadControls();
    form->ReadControls();
    EXPECT_FLOAT_EQ(form->State.Text.PosZ, 0.5f + 0.03f);
    form->Chk_Text_Vibrate->SetEnabled(true);
    // The box is checked at the start, so this toggle clears it and PosZ falls back to the
    // slider's 0.5.
    form->Chk_Text_Vibrate->Toggle();
    form->ReadControls();
    EXPECT_FLOAT_EQ(form->State.Text.PosZ, 0.5f);
}

TEST_F(ReadControls, SecondRobotSlotIsAlwaysZero) {
    // The item index goes into RbtSlot unchanged, counted from zero.
    form->Cmb_RBT1_Slot->SetItemIndex(12);
    form->ReadControls();
    EXPECT_EQ(form->State.RbtSlot[0], 12);
    EXPECT_EQ(form->State.RbtSlot[1], 0);
}

TEST_F(ReadControls, TwoReadsWithoutAChangeAreIdentical) {
    // A nonzero offset is needed here: with zero, a read that accumulated it would still look
    // identical.
    form->State.TextVibrateOffset = -0.01f;
    form->Tkb_RBT2_XAxis->SetPosition(-150);
    form->ReadControls();
    // Both are copies taken before the second read; references would compare the new values with
    // themselves.
    const SceneState first = form->State;
    const LightTableT lights = LightTable;
    form->ReadControls();
    EXPECT_TRUE(form->State == first);
    // Comparing bytes is stricter than comparing floats: even 0.0 turning into -0.0 would fail.
    EXPECT_EQ(0, std::memcmp(&lights, &LightTable, sizeof lights));
    EXPECT_FLOAT_EQ(form->State.RbtX[1], -0.15f);
}

TEST_F(ReadControls, ScalesEachSliderByItsOwnFactor) {
    struct Case {
        TTrackBar* TForm1::*bar;
        int position;
        float TForm1::*field;  // nullptr: checked through the robot arrays below
        float want;
    };
    form->Tkb_RBT1_ZAxis->SetPosition(1260);
    form->Tkb_RBT1_R2Axis->SetPosition(55);
    form->Tkb_Zoom->SetPosition(-4000);
    form->Tkb_Text_Y->SetPosition(-1000);
    form->Tkb_TextWidth->SetPosition(80);
    form->ReadControls();
    // The divisors differ: 1260 / 10000 = 0.126 here, 55 / 100 = 0.55 for RbtR2, and 80 / 10 = 8
    // for the text width.
    EXPECT_FLOAT_EQ(form->State.RbtZ[0], 0.126f);
    EXPECT_FLOAT_EQ(form->State.RbtR2[0], 0.55f);
    EXPECT_FLOAT_EQ(form->State.Zoom, -40.0f);
    EXPECT_FLOAT_EQ(form->State.Text.PosY, -10.0f);
    EXPECT_FLOAT_EQ(form->State.Text.Width, 8.0f);
}

}  // namespace
