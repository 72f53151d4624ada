// The robot axis bars and their value labels, SuppressEvents, and the wafer, arm and
// Multi Draw boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/FormFixture.h"

namespace {

using RobotAxes = FormFixture;

// ATM R1, R2, Z, T, X, then VAC in the same order.
std::vector<TLabel*> AxisLabels(const TForm1& f) {
    return {f.Lbl_RBT1_R1Axis, f.Lbl_RBT1_R2Axis, f.Lbl_RBT1_ZAxis, f.Lbl_RBT1_TAxis, f.Lbl_RBT1_XAxis,
            f.Lbl_RBT2_R1Axis, f.Lbl_RBT2_R2Axis, f.Lbl_RBT2_ZAxis, f.Lbl_RBT2_TAxis, f.Lbl_RBT2_XAxis};
}

std::vector<std::string> Captions(const TForm1& f) {
    std::vector<std::string> out;
    for (const TLabel* l : AxisLabels(f)) out.push_back(l->Caption());
    return out;
}

TEST_F(RobotAxes, ShowReplacesTheDashesWithTheStartValues) {
    const std::vector<std::string> atStart = {"-0.20", "0.00", "0.0000", "0.0", "0.000",
                                              "-0.20", "0.00", "0.0000", "0.0", "0.000"};
    EXPECT_EQ(Captions(*form), atStart);
}

struct DragCase {
    TTrackBar* TForm1::*bar;
    int position;
    TLabel* TForm1::*label;
    const char* text;
};

// R2 is moved by code alone: its bars and value labels start greyed and stay greyed
// through a pose, the robot test and the animation, while code still moves the bars
// and the labels still follow them.
TEST_F(RobotAxes, TheSecondArmStaysGreyedWhileCodeMovesIt) {
    const auto greyed = [this] {
        for (TControl* c : std::initializer_list<TControl*>{form->Tkb_RBT1_R2Axis, form->Lbl_RBT1_R2Axis,
                                                             form->Tkb_RBT2_R2Axis, form->Lbl_RBT2_R2Axis})
            if (c->Enabled()) return ::testing::AssertionFailure() << c->Name() << " is enabled";
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(greyed()) << "after start-up";

    form->Tkb_RBT2_R2Axis->SetPosition(50);
    EXPECT_EQ(form->Lbl_RBT2_R2Axis->Caption(), "0.50");
    form->Cmb_RBT2_Pos->SelectAsUser(7);  // PM1-Ext(Up) puts R2 back to 0
    EXPECT_EQ(form->Tkb_RBT2_R2Axis->Position(), 0);
    EXPECT_EQ(form->Lbl_RBT2_R2Axis->Caption(), "0.00");
    EXPECT_TRUE(greyed()) << "after a VAC pose";

    form->Tkb_RBT1_R2Axis->SetPosition(30);
    form->Btn_RBT_Test->Click();  // starts from every axis at 0
    EXPECT_EQ(form->Tkb_RBT1_R2Axis->Position(), 0);
    for (int i = 0; i < 3; ++i) form->Tim_RBT_Test->Fire();
    form->Btn_RBT_Test->Click();
    EXPECT_TRUE(greyed()) << "after the robot test";

    form->Btn_AnimationStart->Click();
    for (int i = 0; i < 40; ++i) form->Tim_Animation->Fire();
    EXPECT_GT(form->Tkb_RBT1_ZAxis->Position(), 0) << "the animation has moved the robots";
    EXPECT_TRUE(greyed()) << "after animation ticks";
}

TEST_F(RobotAxes, EachBarUpdatesOnlyItsOwnLabelAndRendersOnce) {
    using F = TForm1;
    // In sequence: a bar already at the position would raise nothing.
    const DragCase cases[] = {
        {&F::Tkb_RBT1_R1Axis, 100, &F::Lbl_RBT1_R1Axis, "1.00"},
        {&F::Tkb_RBT1_R1Axis, -20, &F::Lbl_RBT1_R1Axis, "-0.20"},
        {&F::Tkb_RBT1_R2Axis, 50, &F::Lbl_RBT1_R2Axis, "0.50"},  // disabled for the user, not for code
        {&F::Tkb_RBT1_ZAxis, 1260, &F::Lbl_RBT1_ZAxis, "0.1260"},
        {&F::Tkb_RBT1_ZAxis, 1500, &F::Lbl_RBT1_ZAxis, "0.1500"},
        {&F::Tkb_RBT1_ZAxis, 0, &F::Lbl_RBT1_ZAxis, "0.0000"},
        {&F::Tkb_RBT1_TAxis, -900, &F::Lbl_RBT1_TAxis, "-90.0"},
        {&F::Tkb_RBT1_TAxis, 3600, &F::Lbl_RBT1_TAxis, "360.0"},
        {&F::Tkb_RBT1_XAxis, -150, &F::Lbl_RBT1_XAxis, "-0.150"},
        {&F::Tkb_RBT1_XAxis, -5000, &F::Lbl_RBT1_XAxis, "-5.000"},
        {&F::Tkb_RBT2_R1Axis, 100, &F::Lbl_RBT2_R1Axis, "1.00"},
        {&F::Tkb_RBT2_R2Axis, -20, &F::Lbl_RBT2_R2Axis, "-0.20"},
        {&F::Tkb_RBT2_ZAxis, 1260, &F::Lbl_RBT2_ZAxis, "0.1260"},
        {&F::Tkb_RBT2_TAxis, -900, &F::Lbl_RBT2_TAxis, "-90.0"},
        {&F::Tkb_RBT2_XAxis, 5000, &F::Lbl_RBT2_XAxis, "5.000"},
    };
    const std::vector<TLabel*> labels = AxisLabels(*form);
    for (const DragCase& c : cases) {
        TTrackBar* bar = (*form).*c.bar;
        SCOPED_TRACE(bar->Name() + " -> " + std::to_string(c.position));
        const std::vector<std::string> before = Captions(*form);
        const int frames = Frames();
        bar->SetPosition(c.position);
        EXPECT_EQ(Frames(), frames + 1);
        std::vector<std::string> want = before;
        for (size_t i = 0; i < labels.size(); ++i)
            if (labels[i] == (*form).*c.label) want[i] = c.text;
        EXPECT_EQ(Captions(*form), want);
    }
    // The scene fields hold the scaled values the labels were made from.
    EXPECT_FLOAT_EQ(form->State.RbtR1[0], -0.2f);
    EXPECT_FLOAT_EQ(form->State.RbtR2[0], 0.5f);
    EXPECT_FLOAT_EQ(form->State.RbtT[0], 360.0f);
    EXPECT_FLOAT_EQ(form->State.RbtX[0], -5.0f);
    EXPECT_FLOAT_EQ(form->State.RbtZ[1], 0.126f);
    EXPECT_FLOAT_EQ(form->State.RbtT[1], -90.0f);
}

TEST_F(RobotAxes, SuppressEventsMutesTheAxesButNotTheWaferAndArmBoxes) {
    const std::vector<std::string> labels = Captions(*form);
    const int frames = Frames();
    form->State.SuppressEvents = true;
    form->Tkb_RBT2_ZAxis->SetPosition(700);
    form->Tkb_RBT1_TAxis->SetPosition(-900);
    EXPECT_EQ(Frames(), frames);
    EXPECT_EQ(Captions(*form), labels);
    EXPECT_FLOAT_EQ(form->State.RbtZ[1], 0.0f);
    EXPECT_FLOAT_EQ(form->State.RbtT[0], 0.0f);

    form->Chk_RBT2_R1_Wafer->Toggle();
    EXPECT_EQ(Frames(), frames + 1);
    EXPECT_TRUE(form->State.RbtWafer[1][0]);
    form->Chk_RBT2_DualArm->SetChecked(true);  // disabled for the user, not for code
    EXPECT_EQ(Frames(), frames + 2);
    EXPECT_TRUE(form->State.RbtDualArm[1]);
    EXPECT_EQ(Captions(*form), labels);  // only the axis handler writes the labels

    form->State.SuppressEvents = false;
    form->Tkb_RBT_AxisChange(nullptr);  // picks up what moved while muted
    EXPECT_EQ(Frames(), frames + 3);
    EXPECT_EQ(form->Lbl_RBT2_ZAxis->Caption(), "0.0700");
    EXPECT_EQ(form->Lbl_RBT1_TAxis->Caption(), "-90.0");
}

TEST_F(RobotAxes, MultiDrawEnablesBothDualArmBoxes) {
    EXPECT_FALSE(form->Chk_RBT1_DualArm->Enabled());
    EXPECT_FALSE(form->Chk_RBT2_DualArm->Enabled());
    const int frames = Frames();
    form->Chk_RBT_MultiDraw->Toggle();
    EXPECT_TRUE(form->State.RbtMultiDraw);
    EXPECT_TRUE(form->Chk_RBT1_DualArm->Enabled());
    EXPECT_TRUE(form->Chk_RBT2_DualArm->Enabled());
    EXPECT_EQ(Frames(), frames + 1);
    form->Chk_RBT_MultiDraw->Toggle();
    EXPECT_FALSE(form->Chk_RBT1_DualArm->Enabled());
    EXPECT_FALSE(form->Chk_RBT2_DualArm->Enabled());
    EXPECT_EQ(Frames(), frames + 2);
}

}  // namespace
