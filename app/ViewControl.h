// The camera beyond the specified sliders: the start view again, four preset views, a
// view that fits the whole tool, and the mouse wheel's zoom. Each moves the view sliders
// as a user would (their handlers label and draw), never the view itself.
#pragma once

#include <string>

#include "scene/ViewFit.h"

class Tool;

namespace viewcontrol {

// Slider positions: angles in 0.1 degree, zoom and shifts in 0.01 scene unit.
struct StartView {
    int XAngle, ZAngle, PerspectiveZoom, OrthoZoom, XShift, YShift, ZShift;
};
// The design positions of the view sliders; in ortho, the zoom that "Ortho" itself
// starts from (Chk_OrthoClick).
constexpr StartView kStartView = {150, -300, -250, 50, 0, 100, -20};

struct Preset {
    const char* name;  // as the script and the menu name it
    int xAngle, zAngle;  // slider positions, 0.1 degree
};
// clang-format off
constexpr Preset kPresets[] = {
    {"top",     900,    0},  // straight down, the load ports at the bottom
    {"front",     0,    0},  // level, from the load ports' side
    {"side",      0,  900},  // level, from the aligner's side
    {"iso",     353, -450},  // 35.3 degrees down, turned 45: the isometric view
};
// clang-format on

// The share of the view's width or height the fitted tool may take.
constexpr double kFitFill = 0.9;

// The mouse wheel: each notch moves Tkb_Zoom by a step; turning it toward the scene
// stops at the limit, so the wheel alone never takes the perspective eye through the
// near plane (which starts cutting the tool beyond zoom 2.0). A drag still goes on to
// the slider's end, and from there the wheel only zooms out.
struct WheelRule {
    int step;   // slider positions per notch
    int limit;  // the highest position a notch toward the scene reaches
};
constexpr WheelRule kWheelPerspective = {25, 200};
constexpr WheelRule kWheelOrtho = {10, 500};  // the slider's own end

void ResetView(Tool& t);                   // the start view, in the projection in use
bool ShowPreset(Tool& t, const std::string& name);  // false for an unknown name
void FitView(Tool& t);                     // zoom and shifts for the whole tool, angles kept
void Wheel(Tool& t, int notches);          // positive: toward the scene

// The tool's box and the projection's fit for the view as it is (for the presets and tests).
view::Fit FitForView(const Tool& t, double xAngleDeg, double zAngleDeg);

}  // namespace viewcontrol
