/*
 * Holds two constant tables, one for the scale of each track bar and one for the captions of the
 * toggling buttons, with functions to read them. Controls are named by pointers to members, so a
 * row means a real control only once it is applied to a form.
 */
#include "app/ControlTables.h"

namespace {

using F = TForm1;

// clang-format off
constexpr TrackScale kTrackScales[] = {
    // View Setting
    {&F::Tkb_X_Angle,      &F::Lbl_X_Angle,      10},     // degrees
    {&F::Tkb_Z_Angle,      &F::Lbl_Z_Angle,      10},
    {&F::Tkb_Zoom,         &F::Lbl_Zoom,         100},
    {&F::Tkb_X_Shift,      &F::Lbl_X_Shift,      100},
    {&F::Tkb_Y_Shift,      &F::Lbl_Y_Shift,      100},
    {&F::Tkb_Z_Shift,      &F::Lbl_Z_Shift,      100},
    {&F::Tkb_Trans,        &F::Lbl_Trans,        10},     // alpha, 0 to 1
    {&F::Tkb_Resolution,   &F::Lbl_Resolution,   1},      // segments of a circle
    // Light Setting
    {&F::Tkb_Light1_Pos_X, &F::Lbl_Light1_Pos_X, 10},
    {&F::Tkb_Light1_Pos_Y, &F::Lbl_Light1_Pos_Y, 10},
    {&F::Tkb_Light1_Pos_Z, &F::Lbl_Light1_Pos_Z, 10},
    {&F::Tkb_Light1_Diff,  &F::Lbl_Light1_Diff,  100},
    {&F::Tkb_Light1_Amb,   &F::Lbl_Light1_Amb,   100},
    {&F::Tkb_Light2_Pos_X, &F::Lbl_Light2_Pos_X, 10},
    {&F::Tkb_Light2_Pos_Y, &F::Lbl_Light2_Pos_Y, 10},
    {&F::Tkb_Light2_Pos_Z, &F::Lbl_Light2_Pos_Z, 10},
    {&F::Tkb_Light2_Diff,  &F::Lbl_Light2_Diff,  100},
    {&F::Tkb_Light2_Amb,   &F::Lbl_Light2_Amb,   100},
    // Robots: arm lengths, lift, turn (degrees), travel
    {&F::Tkb_RBT1_R1Axis,  &F::Lbl_RBT1_R1Axis,  100},
    {&F::Tkb_RBT1_R2Axis,  &F::Lbl_RBT1_R2Axis,  100},
    {&F::Tkb_RBT1_ZAxis,   &F::Lbl_RBT1_ZAxis,   10000},
    {&F::Tkb_RBT1_TAxis,   &F::Lbl_RBT1_TAxis,   10},
    {&F::Tkb_RBT1_XAxis,   &F::Lbl_RBT1_XAxis,   1000},
    {&F::Tkb_RBT2_R1Axis,  &F::Lbl_RBT2_R1Axis,  100},
    {&F::Tkb_RBT2_R2Axis,  &F::Lbl_RBT2_R2Axis,  100},
    {&F::Tkb_RBT2_ZAxis,   &F::Lbl_RBT2_ZAxis,   10000},
    {&F::Tkb_RBT2_TAxis,   &F::Lbl_RBT2_TAxis,   10},
    {&F::Tkb_RBT2_XAxis,   &F::Lbl_RBT2_XAxis,   1000},
    // Equipment, Text Draw
    {&F::Tkb_ALG_Angle,    &F::Lbl_ALG_Angle,    1},      // whole degrees
    {&F::Tkb_Text_X,       &F::Lbl_Text_X,       100},
    {&F::Tkb_Text_Y,       &F::Lbl_Text_Y,       100},
    {&F::Tkb_Text_Z,       &F::Lbl_Text_Z,       100},
    {&F::Tkb_TextWidth,    &F::Lbl_TextWidth,    10},
};

// The click handlers write these same captions as literals of their own, so a change of wording
// must be made in both places.
constexpr ToggleCaptions kToggleCaptions[] = {
    {&F::Btn_AnimationStart, "Anime Start",    "Anime Stop"},
    {&F::Btn_RBT_Test,       "RBT Test Start", "RBT Test Stop"},
};
// clang-format on

}  // namespace

std::span<const TrackScale> TrackScales() { return kTrackScales; }

// Compares addresses within the given form, so a bar that belongs to another window gives null.
const TrackScale* FindTrackScale(const TForm1& form, const TTrackBar* bar) {
    for (const TrackScale& row : kTrackScales)
        if (form.*row.Bar == bar) return &row;
    return nullptr;
}

// Counts how often the divisor can be divided by 10 before it drops below 10: 1000 goes to 100, 10
// and 1, giving 3. A divisor of 1 gives 0, a label without decimals.
int TrackScaleDigits(int divisor) {
    int digits = 0;
    for (; divisor >= 10; divisor /= 10) ++digits;
    return digits;
}

std::span<const ToggleCaptions> ButtonToggleCaptions() { return kToggleCaptions; }
