#include "app/FormActuators.h"

#include <iterator>

#include "app/Form1.h"

namespace {

using F = TForm1;

// clang-format off
// In the order of motion::Bar, motion::Combo and motion::Box.
constexpr TTrackBar* F::* const kBars[] = {
    &F::Tkb_RBT1_R1Axis, &F::Tkb_RBT1_TAxis, &F::Tkb_RBT1_ZAxis, &F::Tkb_RBT1_XAxis,  // ATM R1, T, Z, X
    &F::Tkb_RBT2_R1Axis, &F::Tkb_RBT2_TAxis, &F::Tkb_RBT2_ZAxis, &F::Tkb_RBT2_XAxis,  // VAC R1, T, Z, X
    &F::Tkb_ALG_Angle,
};
constexpr TComboBox* F::* const kCombos[] = {
    &F::Cmb_RBT1_Pos, &F::Cmb_RBT2_Pos, &F::Cmb_RBT1_Slot,
    &F::Cmb_LL1_DV, &F::Cmb_TM_GV1, &F::Cmb_TM_GV3, &F::Cmb_TM_GV4,
    &F::Cmb_PM1_Pin, &F::Cmb_PM2_Pin,
};
constexpr TCheckBox* F::* const kBoxes[] = {
    &F::Chk_RBT1_R1_Wafer, &F::Chk_RBT2_R1_Wafer, &F::Chk_ALG_Wafer, &F::Chk_LL1_Wafer1,
    &F::Chk_PM1_Wafer, &F::Chk_PM2_Wafer, &F::Chk_PM1_Plasma, &F::Chk_PM2_Plasma,
    &F::Chk_LP1_Dock,
};
// clang-format on
static_assert(std::size(kBars) == static_cast<int>(motion::Bar::AlgAngle) + 1);
static_assert(std::size(kCombos) == static_cast<int>(motion::Combo::PM2Pins) + 1);
static_assert(std::size(kBoxes) == static_cast<int>(motion::Box::LP1Dock) + 1);

}  // namespace

// A bar only raises its change event when it moves; mustDraw runs the handler anyway.
void FormActuators::WriteBar(motion::Bar bar, int position, bool mustDraw) {
    TTrackBar* b = f_.*kBars[static_cast<int>(bar)];
    const int before = b->Position();
    b->SetPosition(position);
    if (mustDraw && b->Position() == before && b->OnChange) b->OnChange(b);
}

void FormActuators::Select(motion::Combo combo, int item) { (f_.*kCombos[static_cast<int>(combo)])->SetItemIndex(item); }

// An item set from code raises no event, so the equipment handler is called for it.
void FormActuators::SetItem(motion::Combo combo, int item) {
    TComboBox* c = f_.*kCombos[static_cast<int>(combo)];
    c->SetItemIndex(item);
    f_.Cmb_EquipmentChange(c);
}

void FormActuators::ApplyPose(motion::Robot robot) {
    f_.Cmb_RBT_PosChange(robot == motion::Robot::Atm ? f_.Cmb_RBT1_Pos : f_.Cmb_RBT2_Pos);
}

void FormActuators::Redraw() { f_.Cmb_EquipmentChange(nullptr); }

void FormActuators::SetBox(motion::Box box, bool on) { (f_.*kBoxes[static_cast<int>(box)])->SetChecked(on); }

float FormActuators::SlotHeight(int port, bool extended, bool up) { return f_.SlotHeight(port, extended, up); }
