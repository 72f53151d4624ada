// Robot axes, arm options and taught positions.
#include <array>

#include "app/Form1.h"
#include "app/Format.h"
#include "motion/Teach.h"

namespace {

// The ten value labels in the order they are written. Each shows the scene value
// ReadControls made of its track bar, not the raw position.
struct AxisLabel {
    TLabel* TForm1::*label;
    std::array<float, 2> SceneState::*value;
    int robot;
    int precision, digits;
};

// clang-format off
constexpr AxisLabel kAxisLabels[] = {
    {&TForm1::Lbl_RBT1_R1Axis, &SceneState::RbtR1, 0, 5, 2},
    {&TForm1::Lbl_RBT1_R2Axis, &SceneState::RbtR2, 0, 5, 2},
    {&TForm1::Lbl_RBT1_ZAxis,  &SceneState::RbtZ,  0, 5, 4},
    {&TForm1::Lbl_RBT1_TAxis,  &SceneState::RbtT,  0, 4, 1},
    {&TForm1::Lbl_RBT1_XAxis,  &SceneState::RbtX,  0, 5, 3},
    {&TForm1::Lbl_RBT2_R1Axis, &SceneState::RbtR1, 1, 5, 2},
    {&TForm1::Lbl_RBT2_R2Axis, &SceneState::RbtR2, 1, 5, 2},
    {&TForm1::Lbl_RBT2_ZAxis,  &SceneState::RbtZ,  1, 5, 4},
    {&TForm1::Lbl_RBT2_TAxis,  &SceneState::RbtT,  1, 4, 1},
    {&TForm1::Lbl_RBT2_XAxis,  &SceneState::RbtX,  1, 5, 3},
};
// clang-format on

}  // namespace

void TForm1::Tkb_RBT_AxisChange(TObject*) {
    if (State.SuppressEvents) return;
    ReadControls();
    for (const AxisLabel& row : kAxisLabels)
        (this->*row.label)->SetCaption(FloatToStrF((State.*row.value)[row.robot], row.precision, row.digits));
    DrawScene();
}

// The wafer and arm boxes are not among the handlers SuppressEvents mutes: a wafer
// put on a hand shows at once, even in the middle of a pose change.
void TForm1::Chk_RBT_WaferClick(TObject*) { DrawScene(); }
void TForm1::Chk_RBT1_DualArmClick(TObject*) { DrawScene(); }

// The second arm is only offered while several robots are drawn at once.
void TForm1::Chk_RBT_MultiDrawClick(TObject*) {
    ReadControls();
    Chk_RBT1_DualArm->SetEnabled(State.RbtMultiDraw);
    Chk_RBT2_DualArm->SetEnabled(State.RbtMultiDraw);
    DrawScene();
}

// Applies the chosen row of the teach table to the sender's robot. The slot combo
// (Tag -1) re-applies the ATM robot's current pose, since the load-port rows depend
// on the slot. The axis handler is muted while the bars move, then run once, so a
// pose gives one set of labels and one frame.
void TForm1::Cmb_RBT_PosChange(TObject* Sender) {
    const auto* combo = dynamic_cast<const TComboBox*>(Sender);
    if (!combo) return;
    int robot = combo->Tag;
    int row = combo->ItemIndex();
    if (robot == -1) {
        State.RbtSlot[0] = row;
        row = Cmb_RBT1_Pos->ItemIndex();
        robot = 0;
    }
    if (robot != 0 && robot != 1) return;
    if (row < 0 || row >= kTeachRows) return;  // nothing selected
    const TeachPos& e = State.TeachTable[robot][row];
    const motion::TeachRow* named = motion::FindTeachRow(static_cast<motion::Robot>(robot), row);

    State.SuppressEvents = true;
    if (robot == 0) {
        Tkb_RBT1_R1Axis->SetPosition(e.R1);
        Tkb_RBT1_R2Axis->SetPosition(e.R2);
        Tkb_RBT1_TAxis->SetPosition(e.T);
        Tkb_RBT1_XAxis->SetPosition(e.X);
        int z = e.Z;
        if (named && named->portRow.port >= 0) {  // a load-port row: its level follows the chosen slot
            const motion::PortRow& p = named->portRow;
            z = static_cast<int>(SlotHeight(p.port, p.extended, p.up));
        }
        Tkb_RBT1_ZAxis->SetPosition(z);
    } else {
        Tkb_RBT2_R1Axis->SetPosition(e.R1);
        Tkb_RBT2_R2Axis->SetPosition(e.R2);
        Tkb_RBT2_TAxis->SetPosition(e.T);
        Tkb_RBT2_ZAxis->SetPosition(e.Z);
        Tkb_RBT2_XAxis->SetPosition(e.X);
    }
    State.SuppressEvents = false;
    Tkb_RBT_AxisChange(nullptr);
}

void TForm1::InitTeachTable() { State.TeachTable = motion::MakeTeachTable(); }

// The slot comes from the combo itself, so callers need not have read the controls first.
float TForm1::SlotHeight(int port, bool extended, bool up) {
    if (port < 0 || port > 1) return 0.0f;  // only LP1 and LP2 have rows
    ReadControls();
    return motion::SlotHeight(State.TeachTable, State.RbtSlot[0], port, extended, up);
}
