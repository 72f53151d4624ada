// The robot test in the window: its start and stop, the text drawn where it bobs, what
// each tick draws (its phases are the table of tests/motion).
#include <gtest/gtest.h>

#include <array>

#include "tests/app/FormFixture.h"

namespace {

struct RobotTestRun : FormFixture {
    void SetUp() override {
        Start();
        clock.Advance(100);  // the redraw asked for by the show event
    }
    void Click() { form->Btn_RBT_Test->Click(); }
    void Tick() { clock.Advance(form->Tim_RBT_Test->Interval()); }
    std::array<int, 5> Atm() const {
        const TForm1& f = *form;
        return {f.Tkb_RBT1_R1Axis->Position(), f.Tkb_RBT1_R2Axis->Position(), f.Tkb_RBT1_ZAxis->Position(),
                f.Tkb_RBT1_TAxis->Position(), f.Tkb_RBT1_XAxis->Position()};
    }
    std::array<int, 5> Vac() const {
        const TForm1& f = *form;
        return {f.Tkb_RBT2_R1Axis->Position(), f.Tkb_RBT2_R2Axis->Position(), f.Tkb_RBT2_ZAxis->Position(),
                f.Tkb_RBT2_TAxis->Position(), f.Tkb_RBT2_XAxis->Position()};
    }
};

TEST_F(RobotTestRun, StartZeroesBothRobotsAndStopKeepsWhereItIs) {
    TForm1& f = *form;
    EXPECT_FALSE(f.Btn_RBT_Test->Visible());
    f.Cmb_RBT1_Pos->SelectAsUser(11);  // ALG-Ext(Up)
    f.Cmb_RBT2_Pos->SelectAsUser(7);   // PM1-Ext(Up)
    for (TCheckBox* box : {f.Chk_RBT1_R1_Wafer, f.Chk_RBT1_R2_Wafer, f.Chk_RBT2_R1_Wafer, f.Chk_RBT2_R2_Wafer}) box->SetChecked(true);

    Click();
    EXPECT_TRUE(f.State.RbtTestRunning);
    EXPECT_TRUE(f.Tim_RBT_Test->Enabled());
    EXPECT_EQ(f.Btn_RBT_Test->Caption(), "RBT Test Stop");
    EXPECT_EQ(Atm(), (std::array<int, 5>{}));
    EXPECT_EQ(Vac(), (std::array<int, 5>{}));
    for (TCheckBox* box : {f.Chk_RBT1_R1_Wafer, f.Chk_RBT1_R2_Wafer, f.Chk_RBT2_R1_Wafer, f.Chk_RBT2_R2_Wafer})
        EXPECT_FALSE(box->Checked()) << box->Name();
    EXPECT_EQ(f.State.RbtTestPhase, 0);
    EXPECT_EQ(f.State.RbtTestTick, 0);

    for (int i = 0; i < 14; ++i) Tick();  // phase 1, tick 3 next
    const std::array<int, 5> pose = Atm();
    const float offset = f.State.TextVibrateOffset;
    Click();
    EXPECT_EQ(f.Btn_RBT_Test->Caption(), "RBT Test Start");
    EXPECT_FALSE(f.Tim_RBT_Test->Enabled());
    const int frames = Frames();
    clock.Advance(1000);
    EXPECT_EQ(Frames(), frames);
    EXPECT_EQ(Atm(), pose);
    EXPECT_EQ(f.State.TextVibrateOffset, offset);
    EXPECT_EQ(f.State.RbtTestPhase, 1);
    EXPECT_EQ(f.State.RbtTestTick, 3);
}

TEST_F(RobotTestRun, StartingWithTheAxesAtZeroDrawsOnlyForTheBoxesThatChange) {
    TForm1& f = *form;
    for (TTrackBar* bar : {f.Tkb_RBT1_R1Axis, f.Tkb_RBT2_R1Axis}) bar->SetPosition(0);  // the rest start at 0
    f.Chk_RBT2_R1_Wafer->SetChecked(true);
    const int frames = Frames();
    Click();
    EXPECT_EQ(Frames(), frames + 1);
}

// The bob itself is the robot test's table (tests/motion); the window draws the text at
// its slider height plus the bob of the moment.
TEST_F(RobotTestRun, TheTextIsDrawnWhereItBobs) {
    form->Chk_Text_Vibrate->SetChecked(true);
    Click();
    for (int k = 0; k <= 2; ++k) Tick();
    ASSERT_NE(form->State.TextVibrateOffset, 0.0f);
    // The text is drawn at its slider height plus the offset of the moment.
    form->ReadControls();
    EXPECT_NEAR(form->State.Text.PosZ, form->Tkb_Text_Z->Position() * 0.01f + form->State.TextVibrateOffset, 1e-6);
    // The transfer animation's reset puts the text back at rest.
    form->Btn_AnimationStart->Click();
    EXPECT_EQ(form->State.TextVibrateOffset, 0.0f);
}

// Each bar that moves draws through its handler; a phase's first tick repeats where the
// last one ended and draws nothing for its bars. The wafer box, set on every tick of its
// phase, draws only when it changes.
TEST_F(RobotTestRun, EachTickDrawsOncePerMovedBar) {
    Click();
    const int perPhase[8][2] = {{0, 10}, {1, 10}, {2, 11}, {3, 20}, {4, 10}, {5, 10}, {6, 11}, {7, 20}};
    for (const auto& p : perPhase) {
        const int frames = Frames();
        for (int k = 0; k <= 10; ++k) Tick();
        EXPECT_EQ(Frames() - frames, p[1]) << "phase " << p[0];
    }
}

TEST_F(RobotTestRun, RotateTurnsTheViewOnTheTestTimerToo) {
    form->Chk_RBT_Test_Rotate->Toggle();
    form->Tkb_Z_Angle->SetPosition(3595);
    Click();
    Tick();
    EXPECT_EQ(form->Tkb_Z_Angle->Position(), -3600);
    Tick();
    EXPECT_EQ(form->Tkb_Z_Angle->Position(), -3595);
}

}  // namespace
