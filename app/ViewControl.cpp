// Reset, presets, fit and the wheel: positions for the view sliders, set one by one
// through SetPosition as a drag sets them.
#include "app/ViewControl.h"

#include <algorithm>
#include <cmath>

#include "app/Form1.h"
#include "app/Tool.h"
#include "scene/Layout.h"

namespace viewcontrol {

void ResetView(Tool& t) {
    TForm1& f = t.Panel();
    f.Tkb_X_Angle->SetPosition(kStartView.XAngle);
    f.Tkb_Z_Angle->SetPosition(kStartView.ZAngle);
    f.Tkb_Zoom->SetPosition(f.Chk_Ortho->Checked() ? kStartView.OrthoZoom : kStartView.PerspectiveZoom);
    f.Tkb_X_Shift->SetPosition(kStartView.XShift);
    f.Tkb_Y_Shift->SetPosition(kStartView.YShift);
    f.Tkb_Z_Shift->SetPosition(kStartView.ZShift);
}

view::Fit FitForView(const Tool& t, double xAngleDeg, double zAngleDeg) {
    const TForm1& f = t.Panel();
    const double width = std::max(1, f.Pnl_GL->Width()), height = std::max(1, f.Pnl_GL->Height());
    return view::FitBox(kToolBounds, xAngleDeg, zAngleDeg, width / height, f.Chk_Ortho->Checked(), kFitFill);
}

void FitView(Tool& t) {
    TForm1& f = t.Panel();
    const view::Fit fit = FitForView(t, f.Tkb_X_Angle->Position() * 0.1, f.Tkb_Z_Angle->Position() * 0.1);
    // Rounded down: a perspective eye a little farther away, an ortho scale a little
    // smaller, so the tool stays inside the margin.
    f.Tkb_Zoom->SetPosition(static_cast<int>(std::floor(fit.Zoom * 100.0)));
    f.Tkb_X_Shift->SetPosition(static_cast<int>(std::lround(fit.XShift * 100.0)));
    f.Tkb_Y_Shift->SetPosition(static_cast<int>(std::lround(fit.YShift * 100.0)));
    f.Tkb_Z_Shift->SetPosition(static_cast<int>(std::lround(fit.ZShift * 100.0)));
}

bool ShowPreset(Tool& t, const std::string& name) {
    TForm1& f = t.Panel();
    const auto preset =
        std::find_if(std::begin(kPresets), std::end(kPresets), [&](const Preset& p) { return name == p.name; });
    if (preset == std::end(kPresets)) return false;
    f.Tkb_X_Angle->SetPosition(preset->xAngle);
    f.Tkb_Z_Angle->SetPosition(preset->zAngle);
    FitView(t);
    return true;
}

void Wheel(Tool& t, int notches) {
    TForm1& f = t.Panel();
    if (notches == 0) return;
    const WheelRule rule = f.Chk_Ortho->Checked() ? kWheelOrtho : kWheelPerspective;
    const int from = f.Tkb_Zoom->Position();
    long long to = static_cast<long long>(from) + static_cast<long long>(notches) * rule.step;
    if (notches > 0) to = std::min<long long>(to, std::max(from, rule.limit));
    f.Tkb_Zoom->SetPosition(static_cast<int>(std::clamp<long long>(to, f.Tkb_Zoom->Min(), f.Tkb_Zoom->Max())));
}

}  // namespace viewcontrol
