// Taught poses picked in the "Pos:" combos, and the slot heights of the load-port poses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>

#include "tests/app/FormFixture.h"

// Checks how a pick in the position or slot combos turns into bar positions, value labels and
// drawn frames for the two robots. Pick selects an item by its text as a user would, and Pose
// reads the five bars back as one TeachPos to compare whole, which PrintTo makes readable in
// failures. Load-port rows take Z from the chosen slot, so tests pick the slot before the pose, or
// change it afterwards to see the pose applied again. Frames are counted around the picks because
// a pose may move several bars but must draw once.
void PrintTo(const TeachPos& p, std::ostream* os) {
    *os << "{R1 " << p.R1 << ", R2 " << p.R2 << ", T " << p.T << ", Z " << p.Z << ", X " << p.X << "}";
}

namespace {

struct Teach : FormFixture {
    // A user's pick of the item with this text.
    void Pick(TComboBox* combo, const std::string& item) {
        const auto& items = combo->Items();
        const auto it = std::find(items.begin(), items.end(), item);
        // A fatal assertion leaves only this function. The calling test goes on after an unknown
        // item text, with the failure recorded and nothing selected.
        ASSERT_NE(it, items.end()) << item;
        combo->SelectAsUser(static_cast<int>(it - items.begin()));
    }
    // Slots count from 1 and combo items from 0, so slot 25 is item 24.
    void PickSlot(int slot) { form->Cmb_RBT1_Slot->SelectAsUser(slot - 1); }

    // The five bars of a robot, in teach-table field order.
    std::array<TTrackBar*, 5> Bars(int robot) const {
        // T comes before Z here, unlike in the label lists, which run R1, R2, Z, T, X. Pose fills
        // TeachPos by position, so the order must match its fields.
        const TForm1& f = *form;
        if (robot == 0)
            return {f.Tkb_RBT1_R1Axis, f.Tkb_RBT1_R2Axis, f.Tkb_RBT1_TAxis, f.Tkb_RBT1_ZAxis, f.Tkb_RBT1_XAxis};
        return {f.Tkb_RBT2_R1Axis, f.Tkb_RBT2_R2Axis, f.Tkb_RBT2_TAxis, f.Tkb_RBT2_ZAxis, f.Tkb_RBT2_XAxis};
    }
    TeachPos Pose(int robot) const {
        const auto b = Bars(robot);
        return {b[0]->Position(), b[1]->Position(), b[2]->Position(), b[3]->Position(), b[4]->Position()};
    }
};

struct SlotCase {
    int slot;
    const char* pose;
    int z;
};

// The heights follow 30 + 51.25 per slot above the first, plus 25.625 for Up, whichever port is
// used. Slot 2 down is 81.25, cut to 81; slot 13 up is 30 + 615 + 25.625 = 670.625, cut to 670.
TEST_F(Teach, LoadPortPosesTakeZFromTheSlot) {
    const SlotCase cases[] = {
        {1, "LP1-Ret(Dn)", 30},    {1, "LP1-Ret(Up)", 55},  // 55.625, cut toward zero
        {2, "LP1-Ext(Dn)", 81},    {13, "LP2-Ret(Dn)", 645},  {13, "LP2-Ext(Up)", 670},
        {25, "LP1-Ext(Dn)", 1260}, {25, "LP2-Ret(Up)", 1285},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(std::string(c.pose) + " at slot " + std::to_string(c.slot));
        PickSlot(c.slot);
        Pick(form->Cmb_RBT1_Pos, c.pose);
        EXPECT_EQ(form->Tkb_RBT1_ZAxis->Position(), c.z);
    }
}

// SlotHeight returns the value before it is cut to a bar position. The heights are multiples of
// 1/8, which a float holds exactly, so plain equality is right here.
TEST_F(Teach, SlotHeightReadsTheSlotComboItselfAndIsExact) {
    struct Case {
        int slot, port;
        bool extended, up;
        float z;
    };
    const Case cases[] = {
        {1, 0, false, true, 55.625f},
        {13, 1, true, false, 645.0f},
        {25, 1, true, true, 1285.625f},
        {2, 0, true, true, 106.875f},
    };
    for (const Case& c : cases) {
        form->Cmb_RBT1_Slot->SetItemIndex(c.slot - 1);  // from code: no event, the scene field is stale
        EXPECT_EQ(form->SlotHeight(c.port, c.extended, c.up), c.z) << "slot " << c.slot << " port " << c.port;
    }
}

TEST_F(Teach, Lp2ExtUpAtSlot25) {
    PickSlot(25);
    const int frames = Frames();
    Pick(form->Cmb_RBT1_Pos, "LP2-Ext(Up)");
    EXPECT_EQ(Pose(0), (TeachPos{36, 0, 0, 1285, 150}));
    // Made from the bar's whole position: 1285 reads 0.1285, without the .625 that was cut off.
    EXPECT_EQ(form->Lbl_RBT1_ZAxis->Caption(), "0.1285");
    EXPECT_EQ(form->Lbl_RBT1_XAxis->Caption(), "0.150");
    EXPECT_EQ(Frames(), frames + 1);
}

// A slot change applies the whole current row again, so T returns to -900. Z stays at the row's
// own 270; a load-port row at slot 10 would give 30 + 9 * 51.25 = 491.25.
TEST_F(Teach, SlotChangeReappliesARowOutsideTheLoadPortsUnchanged) {
    Pick(form->Cmb_RBT1_Pos, "ALG-Ext(Dn)");
    form->Tkb_RBT1_TAxis->SetPosition(0);  // moved away by hand
    const int frames = Frames();
    PickSlot(10);
    EXPECT_EQ(Pose(0), (TeachPos{54, 0, -900, 270, -150}));
    EXPECT_EQ(form->State.RbtSlot[0], 9);
    EXPECT_EQ(Frames(), frames + 1);
}

TEST_F(Teach, SlotChangeAtALoadPortPoseMovesOnlyZ) {
    Pick(form->Cmb_RBT1_Pos, "LP1-Ext(Dn)");
    ASSERT_EQ(Pose(0), (TeachPos{36, 0, 0, 30, -150}));
    std::array<int, 5> changes{};
    const auto bars = Bars(0);
    for (size_t i = 0; i < bars.size(); ++i) {
        // Wraps the form's own handler so that changes are counted while the bar still behaves as
        // before. inner is copied before the assignment replaces OnChange, so the wrapper does not
        // call itself.
        bars[i]->OnChange = [&changes, i, inner = bars[i]->OnChange](TObject* s) {
            ++changes[i];
            inner(s);
        };
    }
    const int frames = Frames();
    PickSlot(13);
    EXPECT_EQ(Pose(0), (TeachPos{36, 0, 0, 645, -150}));
    // R1, R2, T and X are already at the row's values, and a bar set to its present position
    // raises no change. Only Z moves, from 30 to 30 + 12 * 51.25 = 645.
    EXPECT_EQ(changes, (std::array<int, 5>{0, 0, 0, 1, 0}));
    EXPECT_EQ(form->Lbl_RBT1_ZAxis->Caption(), "0.0645");
    EXPECT_EQ(Frames(), frames + 1);  // the muted Z change draws nothing of its own
}

TEST_F(Teach, VacPoses) {
    const int frames = Frames();
    Pick(form->Cmb_RBT2_Pos, "PM2-Ext(Up)");
    EXPECT_EQ(Pose(1), (TeachPos{82, 0, 900, 260, 0}));
    const std::array<std::string, 5> labels = {form->Lbl_RBT2_R1Axis->Caption(), form->Lbl_RBT2_R2Axis->Caption(),
                                               form->Lbl_RBT2_ZAxis->Caption(), form->Lbl_RBT2_TAxis->Caption(),
                                               form->Lbl_RBT2_XAxis->Caption()};
    // Labels are listed with Z before T, the reverse of the pose above: 260 reads 0.0260 and 900
    // reads 90.0.
    EXPECT_EQ(labels, (std::array<std::string, 5>{"0.82", "0.00", "0.0260", "90.0", "0.000"}));
    EXPECT_EQ(Frames(), frames + 1);
    EXPECT_EQ(Pose(0), (TeachPos{-20, 0, 0, 0, 0}));  // the ATM robot stays home
}

TEST_F(Teach, EveryPoseDrawsOneFrameAndKeepsR2Folded) {
    // Moved off 0 first, so that the check proves a pose writes R2 and does not merely leave it
    // alone.
    form->Tkb_RBT1_R2Axis->SetPosition(40);
    form->Tkb_RBT2_R2Axis->SetPosition(40);
    for (int robot = 0; robot < 2; ++robot) {
        TComboBox* combo = robot == 0 ? form->Cmb_RBT1_Pos : form->Cmb_RBT2_Pos;
        for (const std::string& item : combo->Items()) {
            SCOPED_TRACE(combo->Name() + " " + item);
            const int frames = Frames();
            Pick(combo, item);
            EXPECT_EQ(Frames(), frames + 1);
            EXPECT_EQ(Pose(robot).R2, 0);
            if (robot == 1) {
                EXPECT_EQ(Pose(robot).X, 0);
            }
            EXPECT_FALSE(form->State.SuppressEvents);
        }
    }
}

// The flag is cleared at the end of a pose, not put back to its earlier value, so a caller that
// had muted events must set it again afterwards.
TEST_F(Teach, PoseChoiceClearsSuppressEventsSetBefore) {
    form->State.SuppressEvents = true;
    const int frames = Frames();
    Pick(form->Cmb_RBT2_Pos, "PM1-Ext(Dn)");
    EXPECT_FALSE(form->State.SuppressEvents);
    EXPECT_EQ(Pose(1), (TeachPos{82, 0, 1800, 220, 0}));
    EXPECT_EQ(form->Lbl_RBT2_TAxis->Caption(), "180.0");
    EXPECT_EQ(Frames(), frames + 1);
}

// Starts from a pose with R1, Z and X away from home. Slot 25 stays selected, yet Z goes to 0, as
// Home is not a load-port row.
TEST_F(Teach, HomeSetsBarsAndLabels) {
    PickSlot(25);
    Pick(form->Cmb_RBT1_Pos, "LP2-Ext(Up)");
    const int frames = Frames();
    Pick(form->Cmb_RBT1_Pos, "Home");
    EXPECT_EQ(Pose(0), (TeachPos{-20, 0, 0, 0, 0}));
    const std::array<std::string, 5> labels = {form->Lbl_RBT1_R1Axis->Caption(), form->Lbl_RBT1_R2Axis->Caption(),
                                               form->Lbl_RBT1_ZAxis->Caption(), form->Lbl_RBT1_TAxis->Caption(),
                                               form->Lbl_RBT1_XAxis->Caption()};
    EXPECT_EQ(labels, (std::array<std::string, 5>{"-0.20", "0.00", "0.0000", "0.0", "0.000"}));
    EXPECT_EQ(Frames(), frames + 1);
}

TEST_F(Teach, NothingSelectedOrNoComboChangesNothing) {
    Pick(form->Cmb_RBT1_Pos, "ALG-Ext(Up)");
    const TeachPos pose = Pose(0);
    const int frames = Frames();
    // Set from code, so no event runs and the bars keep the ALG pose. The calls below then cover
    // no selection, no sender and a sender that is not a combo.
    form->Cmb_RBT1_Pos->SetItemIndex(-1);
    PickSlot(7);  // would re-apply the pose, but none is chosen
    form->Cmb_RBT_PosChange(nullptr);
    form->Cmb_RBT_PosChange(form->Tkb_RBT1_TAxis);
    EXPECT_EQ(Pose(0), pose);
    EXPECT_EQ(Frames(), frames);
    EXPECT_FALSE(form->State.SuppressEvents);
    // Only LP1 and LP2 have load-port rows.
    EXPECT_EQ(form->SlotHeight(-1, false, false), 0.0f);
    // Ports count from 0, with LP1 as 0 and LP2 as 1, so -1 and 2 are the nearest values outside
    // the range.
    EXPECT_EQ(form->SlotHeight(2, true, true), 0.0f);
}

}  // namespace
