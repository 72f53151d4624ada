// The view's reset, presets and wheel, through the view sliders: the reset gives the
// design positions in either projection, a preset sets its angles, and the wheel steps
// the zoom slider, stopping before the near plane cuts the tool in perspective.
#include <gtest/gtest.h>

#include <string>

#include "app/ViewControl.h"
#include "tests/app/FormFixture.h"

namespace {

using Views = FormFixture;

struct Positions {
    int xAngle, zAngle, zoom, xShift, yShift, zShift;
    bool operator==(const Positions&) const = default;
};

Positions Read(const TForm1& f) {
    return {f.Tkb_X_Angle->Position(), f.Tkb_Z_Angle->Position(), f.Tkb_Zoom->Position(),
            f.Tkb_X_Shift->Position(), f.Tkb_Y_Shift->Position(), f.Tkb_Z_Shift->Position()};
}

void Scramble(TForm1& f) {
    for (TTrackBar* t : {f.Tkb_X_Angle, f.Tkb_Z_Angle, f.Tkb_Zoom, f.Tkb_X_Shift, f.Tkb_Y_Shift, f.Tkb_Z_Shift})
        t->SetPosition(t->Max());
}

TEST_F(Views, ResetGivesTheDesignViewInEitherProjection) {
    const viewcontrol::StartView& s = viewcontrol::kStartView;
    const Positions design = Read(*form);
    EXPECT_EQ(design, (Positions{s.XAngle, s.ZAngle, s.PerspectiveZoom, s.XShift, s.YShift, s.ZShift}));

    Scramble(*form);
    const int frames = Frames();
    viewcontrol::ResetView(*tool);
    EXPECT_EQ(Read(*form), design);
    EXPECT_EQ(form->Lbl_Zoom->Caption(), "-2.50");  // the handlers labelled and drew
    EXPECT_GT(Frames(), frames);

    form->Chk_Ortho->SetChecked(true);
    Scramble(*form);
    viewcontrol::ResetView(*tool);
    EXPECT_EQ(Read(*form), (Positions{s.XAngle, s.ZAngle, s.OrthoZoom, s.XShift, s.YShift, s.ZShift}));
    EXPECT_TRUE(form->Chk_Ortho->Checked());  // the projection stays the user's
}

TEST_F(Views, PresetsSetTheirAngles) {
    for (const viewcontrol::Preset& p : viewcontrol::kPresets) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(viewcontrol::ShowPreset(*tool, p.name));
        EXPECT_EQ(form->Tkb_X_Angle->Position(), p.xAngle);
        EXPECT_EQ(form->Tkb_Z_Angle->Position(), p.zAngle);
    }
}

TEST_F(Views, TheWheelStepsTheZoomAndStopsBeforeTheNearPlane) {
    struct Row {
        const char* name;
        bool ortho;
        int from, notches, to;
    };
    const Row rows[] = {
        {"one notch in", false, -250, 1, -225},
        {"one notch out", false, -250, -1, -275},
        {"in stops at the near-plane limit", false, -250, 100, 200},
        {"in from the limit stays", false, 200, 1, 200},
        {"in from a dragged zoom stays", false, 400, 3, 400},
        {"out from a dragged zoom", false, 400, -1, 375},
        {"out stops at the slider's end", false, -250, -1000, -4000},
        {"ortho in to the slider's end", true, 50, 100, 500},
        {"ortho out to the slider's end", true, 50, -100, 10},
        {"ortho one notch", true, 50, 1, 60},
        {"no notch", false, -250, 0, -250},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        form->Chk_Ortho->SetChecked(r.ortho);
        if (!r.ortho) form->Tkb_Zoom->SetRange(-4000, 500);  // the design range; Ortho off re-ranges it
        form->Tkb_Zoom->SetPosition(r.from);
        viewcontrol::Wheel(*tool, r.notches);
        EXPECT_EQ(form->Tkb_Zoom->Position(), r.to);
    }
}

}  // namespace
