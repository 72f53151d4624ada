/*
 * Pairs control names with the text of their tooltips in one constant table and hands it out in
 * two ways: whole, as a pointer and a count, or one text at a time by name. Both functions read
 * the same array and nothing writes to it, so they can be called in any order and what they return
 * stays valid while the program runs. The names are plain strings with no tie to the form's
 * members: renaming a control without changing its row still compiles, but a search for the new
 * name then finds nothing.
 */
#include "app/ControlHints.h"

#include <iterator>

namespace {

// clang-format off
constexpr ControlHint kHints[] = {
    // Top strip
    {"Btn_AnimationStart", "Starts the wafer transfer from its first step, or stops it where it is"},
    {"Chk_RBT_Test_Rotate", "Turns the view half a degree per animation tick"},
    {"Chk_x2", "Doubles the transfer's speed (a tick every 25 ms instead of 50 ms)"},
    {"Shp_Color_Back", "Background colour of the view: click to choose"},
    {"Chk_ShowDetail", "Shows the full panel below the view (197 pixels taller)"},
    {"Btn_Exit", "Closes the program"},
    {"Btn_RBT_Test", "Starts or stops the ATM robot test"},
    // View Setting
    {"Tkb_X_Angle", "Tilts the view: degrees, 0.1 per step (-90 to 90)"},
    {"Tkb_Z_Angle", "Turns the view about the vertical: degrees, 0.1 per step (-360 to 360)"},
    {"Tkb_Zoom", "Zoom: perspective, the eye's move toward the tool in scene units (0.01 per step; beyond 2.0 the near plane cuts the tool); ortho, the scale (0.1 to 5)"},
    {"Tkb_X_Shift", "Moves the tool across the view along x: scene units, 0.01 per step"},
    {"Tkb_Y_Shift", "Moves the tool in depth along y: scene units, 0.01 per step"},
    {"Tkb_Z_Shift", "Moves the tool up or down: scene units, 0.01 per step"},
    {"Tkb_Trans", "Opacity while a light is on: 0 to 1, 0.1 per step"},
    {"Tkb_Resolution", "Segments of a full circle for round parts (4 to 100)"},
    {"Chk_Ortho", "Orthographic projection instead of perspective (re-ranges Zoom)"},
    // Light Setting
    {"Chk_Light1", "Light 1: a point light"},
    {"Shp_Color_Light1", "Colour of light 1: click to choose"},
    {"Tkb_Light1_Pos_X", "Light 1 position x: scene units, 0.1 per step"},
    {"Tkb_Light1_Pos_Y", "Light 1 position y: scene units, 0.1 per step"},
    {"Tkb_Light1_Pos_Z", "Light 1 height: scene units, 0.1 per step"},
    {"Tkb_Light1_Diff", "Light 1 diffuse level: 0 to 1, 0.01 per step"},
    {"Tkb_Light1_Amb", "Light 1 ambient level: 0 to 1, 0.01 per step"},
    {"Chk_Light2", "Light 2: a directional light"},
    {"Shp_Color_Light2", "Colour of light 2: click to choose"},
    {"Tkb_Light2_Pos_X", "Light 2 direction x: 0.1 per step"},
    {"Tkb_Light2_Pos_Y", "Light 2 direction y: 0.1 per step"},
    {"Tkb_Light2_Pos_Z", "Light 2 direction z (up): 0.1 per step"},
    {"Tkb_Light2_Diff", "Light 2 diffuse level: 0 to 1, 0.01 per step"},
    {"Tkb_Light2_Amb", "Light 2 ambient level: 0 to 1, 0.01 per step"},
    // Option
    {"Chk_DrawFill", "Draws the faces of every part"},
    {"Chk_DrawFrame", "Draws the outlines of every part (alone: lights off)"},
    {"Shp_Color_Frame", "Outline colour: click to choose"},
    {"Chk_DrawFloor", "Draws the tiled floor"},
    {"Chk_DrawEFEM", "Draws the equipment front end's enclosure"},
    // Robot: ATM (RBT1)
    {"Chk_RBT_MultiDraw", "Draws the robots more than once"},
    {"Tkb_RBT1_R1Axis", "ATM arm 1 reach: share of full extension, 0.01 per step"},
    {"Tkb_RBT1_R2Axis", "ATM arm 2 reach: share of full extension, 0.01 per step (moved by poses only)"},
    {"Tkb_RBT1_ZAxis", "ATM lift: model units, 0.0001 per step"},
    {"Tkb_RBT1_TAxis", "ATM turn: degrees, 0.1 per step"},
    {"Tkb_RBT1_XAxis", "ATM travel along x: scene units, 0.001 per step"},
    {"Chk_RBT1_DualArm", "ATM robot with a second arm"},
    {"Chk_RBT1_R1_Wafer", "A wafer on the ATM robot's first arm"},
    {"Chk_RBT1_R2_Wafer", "A wafer on the ATM robot's second arm"},
    {"Shp_Color_RBT1_Body", "ATM robot body colour: click to choose"},
    {"Shp_Color_RBT1_Hand", "ATM robot hand colour: click to choose"},
    {"Cmb_RBT1_Pos", "Moves the ATM robot to a taught position"},
    {"Cmb_RBT1_Slot", "FOUP slot (1 to 25) the ATM load-port positions reach"},
    // Robot: VAC (RBT2)
    {"Tkb_RBT2_R1Axis", "VAC arm 1 reach: share of full extension, 0.01 per step"},
    {"Tkb_RBT2_R2Axis", "VAC arm 2 reach: share of full extension, 0.01 per step (moved by poses only)"},
    {"Tkb_RBT2_ZAxis", "VAC lift: model units, 0.0001 per step"},
    {"Tkb_RBT2_TAxis", "VAC turn: degrees, 0.1 per step"},
    {"Tkb_RBT2_XAxis", "VAC travel along x: scene units, 0.001 per step"},
    {"Chk_RBT2_DualArm", "VAC robot with a second arm"},
    {"Chk_RBT2_R1_Wafer", "A wafer on the VAC robot's first arm"},
    {"Chk_RBT2_R2_Wafer", "A wafer on the VAC robot's second arm"},
    {"Shp_Color_RBT2_Body", "VAC robot body colour: click to choose"},
    {"Shp_Color_RBT2_Hand", "VAC robot hand colour: click to choose"},
    {"Cmb_RBT2_Pos", "Moves the VAC robot to a taught position"},
    // Equipment
    {"Chk_LP1_FOUP", "A FOUP on load port 1"},
    {"Chk_LP1_Dock", "Load port 1's FOUP docked against the front end"},
    {"Chk_LP2_FOUP", "A FOUP on load port 2"},
    {"Chk_LP2_Dock", "Load port 2's FOUP docked against the front end"},
    {"Chk_ALG_Wafer", "A wafer on the aligner"},
    {"Tkb_ALG_Angle", "Aligner turn: degrees, 1 per step (0 to 360)"},
    {"Chk_LL_Chamber", "Draws the load lock's chamber"},
    {"Chk_LL1_Wafer1", "A wafer in the load lock"},
    {"Chk_LL1_Wafer2", "A second wafer in the load lock"},
    {"Cmb_LL1_DV", "Door valve between front end and load lock: open, closed or moving"},
    {"Chk_TM_Chamber", "Draws the transfer module's chamber"},
    {"Cmb_TM_GV1", "Gate valve 1 (load lock): open, closed or moving"},
    {"Cmb_TM_GV2", "Gate valve 2: open, closed or moving"},
    {"Cmb_TM_GV3", "Gate valve 3 (PM1): open, closed or moving"},
    {"Cmb_TM_GV4", "Gate valve 4 (PM2): open, closed or moving"},
    {"Cmb_PM1_Pin", "PM1 lift pins: up, mid or down"},
    {"Chk_PM1_Wafer", "A wafer in PM1"},
    {"Chk_PM1_Draw", "Draws PM1"},
    {"Chk_PM1_Plasma", "PM1 plasma glow (a coloured spot light)"},
    {"Shp_Color_PM1_Plasma", "PM1 plasma colour: click to choose"},
    {"Cmb_PM2_Pin", "PM2 lift pins: up, mid or down"},
    {"Chk_PM2_Wafer", "A wafer in PM2"},
    {"Chk_PM2_Draw", "Draws PM2"},
    {"Chk_PM2_Plasma", "PM2 plasma glow (a coloured spot light)"},
    {"Shp_Color_PM2_Plasma", "PM2 plasma colour: click to choose"},
    {"Shp_Color_FOUP", "FOUP colour: click to choose"},
    {"Shp_Color_Wafer", "Wafer colour: click to choose"},
    {"Shp_Color_Chamber", "Chamber colour: click to choose"},
    // Text Draw
    {"Chk_DrawText", "Draws the 3D text"},
    {"Edt_TextData", "The 3D text (up to 20 characters)"},
    {"Tkb_Text_X", "Text position x: scene units, 0.01 per step"},
    {"Tkb_Text_Y", "Text position y: scene units, 0.01 per step"},
    {"Tkb_Text_Z", "Text height: scene units, 0.01 per step"},
    {"Tkb_TextWidth", "Text stroke width: pixels, 0.1 per step"},
    {"Cmb_TextSize", "Text size: S, M or L"},
    {"Cmb_TextDir", "Text direction: along x, y or z"},
    {"Chk_TextDir_Lock", "Keeps the text facing the screen, still while the view turns"},
    {"Chk_Text_Vibrate", "Lets the text bob while the robot test runs"},
};
// clang-format on

}  // namespace

// Gives the table to callers that want to walk through all of it. The length travels separately
// because a pointer does not carry it and no empty row marks the end, so a caller may read rows 0
// to count - 1 and no further. Whatever count held before is overwritten.
const ControlHint* ControlHints(int& count) {
    // The compiler takes the size from the array itself, so adding or removing a row needs no
    // change here. std::size yields an unsigned size_t, and the cast makes the narrowing to int
    // explicit.
    count = static_cast<int>(std::size(kHints));
    // The array turns into a pointer to its first row. It has static storage, so the caller must
    // not free it and needs no copy of the texts.
    return kHints;
}

// Searches from the top and returns the text of the first row whose name is equal in full. Case
// counts and parts do not match: "Chk_Light1" is found, while "chk_light1" and "Chk_Light" give
// null, as does an empty name. The view need not end in a zero character, so a caller can pass a
// piece of a longer string.
const char* FindControlHint(std::string_view name) {
    // Rows are compared by their characters, not by address, because one side is a string_view.
    // The table follows the panel's groups and is not sorted by name, so the scan cannot stop
    // early on a miss. If a name stood in two rows, the upper one would win and the lower one
    // would never be returned from here.
    for (const ControlHint& h : kHints)
        if (name == h.name) return h.text;
    // An unknown name is an ordinary result, not an error. The caller has to test for null before
    // using the text, since building a std::string from a null pointer is undefined.
    return nullptr;
}
