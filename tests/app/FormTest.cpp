// The window's life: create and show, the compact and detailed layouts, the redraw
// request and activation timers, the x2 switch.
#include <gtest/gtest.h>

#include "tests/app/FormFixture.h"

namespace {

using Lifecycle = FormFixture;

TEST_F(Lifecycle, CreateAppendsVersionFillsCombosAndFoups) {
    EXPECT_EQ(form->Caption(), "Kelvorin Ver0.00");
    EXPECT_EQ(form->Cmb_TextSize->Text(), "L");
    EXPECT_EQ(form->Cmb_TextDir->Text(), "X");
    ASSERT_EQ(form->Cmb_RBT1_Slot->Items().size(), 25u);
    EXPECT_EQ(form->Cmb_RBT1_Slot->Items().front(), "1");
    EXPECT_EQ(form->Cmb_RBT1_Slot->Items().back(), "25");
    EXPECT_EQ(form->Cmb_RBT1_Slot->ItemIndex(), 0);
    for (TComboBox* pos : {form->Cmb_RBT1_Pos, form->Cmb_RBT2_Pos}) EXPECT_EQ(pos->Text(), "Home");
    for (TComboBox* valve : {form->Cmb_LL1_DV, form->Cmb_TM_GV1, form->Cmb_TM_GV2, form->Cmb_TM_GV3, form->Cmb_TM_GV4})
        EXPECT_EQ(valve->Text(), "Close") << valve->Name();
    for (TComboBox* pins : {form->Cmb_PM1_Pin, form->Cmb_PM2_Pin}) EXPECT_EQ(pins->Text(), "Down");
    for (const auto& foup : form->State.FoupSlots)
        for (bool slot : foup) EXPECT_TRUE(slot);
}

TEST_F(Lifecycle, ShowCollapsesToCompactLayoutDrawsAndRequestsOneMore) {
    // Seven of the show event's handlers draw; the request timer adds one frame.
    EXPECT_EQ(Frames(), 7);
    EXPECT_EQ(form->Pnl_Bottom->Height(), TForm1::kBottomCompact);
    EXPECT_EQ(form->Pnl_GL->Height(), 300);
    EXPECT_EQ(form->ClientHeight(), TForm1::kDesignClientHeight - 197);
    EXPECT_EQ(form->Pnl_Bottom->Top(), 300);
    clock.Advance(50);
    EXPECT_EQ(Frames(), 8);
    clock.Advance(1000);
    EXPECT_EQ(Frames(), 8);  // not active: the activation check stays quiet
}

TEST_F(Lifecycle, ShowFillsTheViewLabels) {
    const std::pair<TLabel*, const char*> want[] = {
        {form->Lbl_X_Angle, "15.0"}, {form->Lbl_Z_Angle, "-30.0"}, {form->Lbl_Zoom, "-2.50"},
        {form->Lbl_X_Shift, "0.00"}, {form->Lbl_Y_Shift, "1.00"},  {form->Lbl_Z_Shift, "-0.20"},
        {form->Lbl_Trans, "0.8"},    {form->Lbl_Resolution, "30"},
    };
    for (auto [label, text] : want) EXPECT_EQ(label->Caption(), text) << label->Name();
    EXPECT_EQ(form->Lbl_ALG_Angle->Caption(), "---");  // its handler is not among the show event's
}

TEST_F(Lifecycle, ShowDetailTogglesBackToTheSameHeights) {
    std::vector<int> viewHeights;
    form->Pnl_GL->OnResize = [&](TObject*) { viewHeights.push_back(form->Pnl_GL->Height()); };
    const int windowHeight = form->ClientHeight();
    form->Chk_ShowDetail->Toggle();
    EXPECT_EQ(form->Pnl_Bottom->Height(), TForm1::kBottomDetailed);
    EXPECT_EQ(form->ClientHeight(), windowHeight + 197);
    EXPECT_EQ(form->Pnl_GL->Height(), 300);
    form->Chk_ShowDetail->Toggle();
    EXPECT_EQ(form->Pnl_Bottom->Height(), TForm1::kBottomCompact);
    EXPECT_EQ(form->ClientHeight(), windowHeight);
    EXPECT_EQ(form->Pnl_GL->Height(), 300);
    // In between the view is briefly taller, never shorter.
    EXPECT_EQ(viewHeights, (std::vector<int>{497, 300, 497, 300}));
}

TEST_F(Lifecycle, RequestsWithinOneIntervalGiveOneFrame) {
    clock.Advance(50);  // the show event's request
    const int before = Frames();
    form->OnPaint(form);
    clock.Advance(20);
    form->Pnl_GL->SetWidth(500);  // a resize asks too
    form->OnPaint(form);
    clock.Advance(30);
    EXPECT_EQ(Frames(), before + 1);
    clock.Advance(200);
    EXPECT_EQ(Frames(), before + 1);
}

TEST_F(Lifecycle, ActivationCheckDrawsOnceWhenTheWindowComesBack) {
    form->SetActive(true);  // shown and focused: the activate event asks for a frame too
    clock.Advance(1000);
    const int before = Frames();
    form->SetActive(false);
    clock.Advance(300);
    EXPECT_EQ(Frames(), before);
    form->SetActive(true);  // back from another program
    clock.Advance(100);
    EXPECT_EQ(Frames(), before + 1);
    clock.Advance(1000);  // staying active draws nothing further
    EXPECT_EQ(Frames(), before + 1);
}

TEST_F(Lifecycle, X2ChangesOnlyTheAnimationInterval) {
    const int frames = Frames();
    form->Chk_x2->Toggle();
    EXPECT_EQ(form->Tim_Animation->Interval(), 25);
    EXPECT_FALSE(form->Tim_Animation->Enabled());
    form->Chk_x2->Toggle();
    EXPECT_EQ(form->Tim_Animation->Interval(), 50);
    EXPECT_FALSE(form->Tim_Animation->Enabled());
    EXPECT_EQ(Frames(), frames);
}

TEST_F(Lifecycle, ExitClosesTheWindow) {
    form->Btn_Exit->Click();
    EXPECT_TRUE(form->Closed());
}

TEST_F(Lifecycle, EveryControlChangeDrawsAFrame) {
    // Each kind of panel control, changed as a user would, reads and draws at once.
    struct Poke {
        const char* name;
        std::function<void(TForm1&)> act;
    };
    const Poke pokes[] = {
        {"Tkb_X_Angle", [](TForm1& f) { f.Tkb_X_Angle->SetPosition(200); }},
        {"Tkb_Light1_Diff", [](TForm1& f) { f.Tkb_Light1_Diff->SetPosition(10); }},
        {"Cmb_RBT1_Pos", [](TForm1& f) { f.Cmb_RBT1_Pos->SelectAsUser(1); }},
        {"Tkb_RBT1_TAxis", [](TForm1& f) { f.Tkb_RBT1_TAxis->SetPosition(-900); }},
        {"Tkb_ALG_Angle", [](TForm1& f) { f.Tkb_ALG_Angle->SetPosition(90); }},
        {"Chk_DrawFloor", [](TForm1& f) { f.Chk_DrawFloor->Toggle(); }},
        {"Chk_LP2_FOUP", [](TForm1& f) { f.Chk_LP2_FOUP->Toggle(); }},
        {"Cmb_TM_GV1", [](TForm1& f) { f.Cmb_TM_GV1->SelectAsUser(kValveOpen); }},
        {"Edt_TextData", [](TForm1& f) { f.Edt_TextData->SetText("Hello"); }},
    };
    for (const Poke& p : pokes) {
        const int before = Frames();
        p.act(*form);
        EXPECT_EQ(Frames(), before + 1) << p.name;
    }
    EXPECT_FLOAT_EQ(form->State.RbtT[0], -90.0f);
    EXPECT_EQ(form->State.GateValve[0], kValveOpen);
    EXPECT_EQ(form->State.Text.Text, "Hello");
}

TEST_F(Lifecycle, SuppressEventsMutesOnlyTheAxisAndEquipmentHandlers) {
    form->State.SuppressEvents = true;
    const int before = Frames();
    form->Tkb_RBT1_ZAxis->SetPosition(500);
    form->Tkb_ALG_Angle->SetPosition(45);
    form->Chk_ALG_Wafer->Toggle();
    form->Cmb_PM1_Pin->SelectAsUser(kPinUp);
    EXPECT_EQ(Frames(), before);
    EXPECT_EQ(form->Lbl_ALG_Angle->Caption(), "---");
    form->Tkb_X_Angle->SetPosition(0);  // a view slider does not look at the flag
    EXPECT_EQ(Frames(), before + 1);
    EXPECT_FLOAT_EQ(form->State.RbtZ[0], 0.05f);  // ...and its read picks up the muted changes
}

}  // namespace
