/*
 * Holds two constant tables, one scaling track bars for their value labels and one pairing button
 * captions, and answers lookups in them by control name. Callers either walk a whole table through
 * a span or fetch a single track bar's row, then turn its divisor into a count of decimals. Both
 * tables are constexpr data at namespace scope, so the spans and row pointers handed out stay
 * valid for the whole run and nobody frees them.
 */
#include "app/ControlTables.h"

namespace {

// clang-format off
constexpr TrackScale kTrackScales[] = {
    // View Setting
    {"Tkb_X_Angle",       "Lbl_X_Angle",       10},     // degrees
    {"Tkb_Z_Angle",       "Lbl_Z_Angle",       10},
    {"Tkb_Zoom",          "Lbl_Zoom",          100},
    {"Tkb_X_Shift",       "Lbl_X_Shift",       100},
    {"Tkb_Y_Shift",       "Lbl_Y_Shift",       100},
    {"Tkb_Z_Shift",       "Lbl_Z_Shift",       100},
    {"Tkb_Trans",         "Lbl_Trans",         10},     // alpha, 0 to 1
    {"Tkb_Resolution",    "Lbl_Resolution",    1},      // segments of a circle
    // Light Setting
    {"Tkb_Light1_Pos_X",  "Lbl_Light1_Pos_X",  10},
    {"Tkb_Light1_Pos_Y",  "Lbl_Light1_Pos_Y",  10},
    {"Tkb_Light1_Pos_Z",  "Lbl_Light1_Pos_Z",  10},
    {"Tkb_Light1_Diff",   "Lbl_Light1_Diff",   100},
    {"Tkb_Light1_Amb",    "Lbl_Light1_Amb",    100},
    {"Tkb_Light2_Pos_X",  "Lbl_Light2_Pos_X",  10},
    {"Tkb_Light2_Pos_Y",  "Lbl_Light2_Pos_Y",  10},
    {"Tkb_Light2_Pos_Z",  "Lbl_Light2_Pos_Z",  10},
    {"Tkb_Light2_Diff",   "Lbl_Light2_Diff",   100},
    {"Tkb_Light2_Amb",    "Lbl_Light2_Amb",    100},
    // Robots: arm lengths, lift, turn (degrees), travel
    {"Tkb_RBT1_R1Axis",   "Lbl_RBT1_R1Axis",   100},
    {"Tkb_RBT1_R2Axis",   "Lbl_RBT1_R2Axis",   100},
    {"Tkb_RBT1_ZAxis",    "Lbl_RBT1_ZAxis",    10000},
    {"Tkb_RBT1_TAxis",    "Lbl_RBT1_TAxis",    10},
    {"Tkb_RBT1_XAxis",    "Lbl_RBT1_XAxis",    1000},
    {"Tkb_RBT2_R1Axis",   "Lbl_RBT2_R1Axis",   100},
    {"Tkb_RBT2_R2Axis",   "Lbl_RBT2_R2Axis",   100},
    {"Tkb_RBT2_ZAxis",    "Lbl_RBT2_ZAxis",    10000},
    {"Tkb_RBT2_TAxis",    "Lbl_RBT2_TAxis",    10},
    {"Tkb_RBT2_XAxis",    "Lbl_RBT2_XAxis",    1000},
    // Equipment, Text Draw
    {"Tkb_ALG_Angle",     "Lbl_ALG_Angle",     1},      // whole degrees
    {"Tkb_Text_X",        "Lbl_Text_X",        100},
    {"Tkb_Text_Y",        "Lbl_Text_Y",        100},
    {"Tkb_Text_Z",        "Lbl_Text_Z",        100},
    {"Tkb_TextWidth",     "Lbl_TextWidth",     10},
};

// The click handlers in app/Animation.cpp set these same captions from their own literals, so a
// change of wording has to be made in both places.
constexpr ToggleCaptions kToggleCaptions[] = {
    {"Btn_AnimationStart", "Anime Start",    "Anime Stop"},
    {"Btn_RBT_Test",       "RBT Test Start", "RBT Test Stop"},
};
// clang-format on

}  // namespace

std::span<const TrackScale> TrackScales() { return kTrackScales; }

// Compares whole names, case included, against the bar column alone: "Lbl_Zoom" finds nothing.
const TrackScale* FindTrackScale(std::string_view bar) {
    for (const TrackScale& row : kTrackScales)
        if (row.Bar == bar) return &row;
    return nullptr;
}

int TrackScaleDigits(int divisor) {
    int digits = 0;
    // Each division by ten that still starts from 10 or more is one decimal: 1000, 100, 10 gives
    // 3. A divisor below 10 skips the loop and gives 0, a whole-number label.
    for (; divisor >= 10; divisor /= 10) ++digits;
    return digits;
}

std::span<const ToggleCaptions> ButtonToggleCaptions() { return kToggleCaptions; }
