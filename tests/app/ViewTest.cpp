// View navigation: mouse drags move the view sliders (which label and draw), and the
// projection switch re-ranges the zoom slider.
#include <gtest/gtest.h>

#include <array>

#include "tests/app/FormFixture.h"

namespace {

using View = FormFixture;

constexpr TShiftState kNone{};
constexpr TShiftState kShift{.Shift = true};

// The six sliders a drag can move, in a fixed order for the tables below.
std::array<int, 6> ViewPositions(const TForm1& f) {
    return {f.Tkb_X_Angle->Position(), f.Tkb_Z_Angle->Position(), f.Tkb_Zoom->Position(),
            f.Tkb_X_Shift->Position(), f.Tkb_Y_Shift->Position(), f.Tkb_Z_Shift->Position()};
}

TEST_F(View, PressChoosesOneModeFromShiftAndButton) {
    struct Case {
        TMouseButton button;
        TShiftState shift;
        int mode;
    };
    const Case cases[] = {
        {TMouseButton::mbLeft, kNone, 0},
        {TMouseButton::mbRight, kNone, 1},
        {TMouseButton::mbLeft, kShift, 2},
        {TMouseButton::mbRight, kShift, 3},
        {TMouseButton::mbLeft, {.Ctrl = true, .Alt = true}, 0},  // only Shift counts
        {TMouseButton::mbRight, {.Ctrl = true}, 1},
    };
    // No release in between: each press replaces the mode before it.
    for (const Case& c : cases) {
        form->Pnl_GL->OnMouseDown(form->Pnl_GL, c.button, c.shift, 12, 34);
        std::array<bool, 4> want{};
        want[c.mode] = true;
        EXPECT_EQ(form->State.MouseDrag, want) << "mode " << c.mode;
        EXPECT_EQ(form->State.MouseLastX, 12);
        EXPECT_EQ(form->State.MouseLastY, 34);
    }
}

TEST_F(View, EachDragModeMovesItsSlidersByTheTable) {
    // The mouse goes 10 pixels right and 5 down. Dragging right turns the scene, zooms
    // in and moves it right; dragging down tilts it and lowers it or brings it nearer.
    struct Case {
        const char* mode;
        TMouseButton button;
        TShiftState shift;
        std::array<int, 6> delta;  // X angle, Z angle, zoom, X shift, Y shift, Z shift
        int frames;                // one per slider that moved
    };
    const Case cases[] = {
        {"rotate", TMouseButton::mbLeft, kNone, {15, 30, 0, 0, 0, 0}, 2},
        {"zoom", TMouseButton::mbRight, kNone, {0, 0, 100, 0, 0, 0}, 1},
        {"shift across", TMouseButton::mbLeft, kShift, {0, 0, 0, 30, 0, -15}, 2},
        {"shift in depth", TMouseButton::mbRight, kShift, {0, 0, 0, 0, -15, 0}, 1},
    };
    for (const Case& c : cases) {
        Start();
        const auto before = ViewPositions(*form);
        const int frames = Frames();
        form->Pnl_GL->OnMouseDown(form->Pnl_GL, c.button, c.shift, 100, 100);
        form->Pnl_GL->OnMouseMove(form->Pnl_GL, c.shift, 110, 105);
        const auto after = ViewPositions(*form);
        for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i] - before[i], c.delta[i]) << c.mode << " slider " << i;
        EXPECT_EQ(Frames() - frames, c.frames) << c.mode;
        EXPECT_EQ(form->State.MouseLastX, 110);
        EXPECT_EQ(form->State.MouseLastY, 105);
    }
    // The moved sliders ran their change handler: the last case's label is fresh.
    EXPECT_EQ(form->Lbl_Y_Shift->Caption(), "0.85");
}

TEST_F(View, TiltStopsAtNinetyDegreesAndThenDrawsNothing) {
    form->Pnl_GL->OnMouseDown(form->Pnl_GL, TMouseButton::mbLeft, kNone, 50, 0);
    int frames = Frames();
    form->Pnl_GL->OnMouseMove(form->Pnl_GL, kNone, 50, 300);  // 900 steps asked, 750 left
    EXPECT_EQ(form->Tkb_X_Angle->Position(), 900);
    EXPECT_EQ(form->Lbl_X_Angle->Caption(), "90.0");
    EXPECT_EQ(Frames(), frames + 1);
    frames = Frames();
    form->Pnl_GL->OnMouseMove(form->Pnl_GL, kNone, 50, 340);
    EXPECT_EQ(form->Tkb_X_Angle->Position(), 900);
    EXPECT_EQ(Frames(), frames);
    form->Pnl_GL->OnMouseMove(form->Pnl_GL, kNone, 50, 330);  // back up: tilts back from the stop at once
    EXPECT_EQ(form->Tkb_X_Angle->Position(), 870);
}

TEST_F(View, ShiftPressedDuringAPlainDragKeepsRotating) {
    form->Pnl_GL->OnMouseDown(form->Pnl_GL, TMouseButton::mbLeft, kNone, 100, 100);
    form->Pnl_GL->OnMouseMove(form->Pnl_GL, kShift, 90, 110);
    EXPECT_EQ(ViewPositions(*form), (std::array<int, 6>{150 + 30, -300 - 30, -250, 0, 100, -20}));
}

TEST_F(View, MiddleButtonDragDoesNothing) {
    const auto before = ViewPositions(*form);
    const int frames = Frames();
    form->Pnl_GL->OnMouseDown(form->Pnl_GL, TMouseButton::mbMiddle, kNone, 100, 100);
    form->Pnl_GL->OnMouseMove(form->Pnl_GL, kNone, 160, 30);
    EXPECT_EQ(ViewPositions(*form), before);
    EXPECT_EQ(Frames(), frames);
    EXPECT_EQ(form->State.MouseDrag, (std::array<bool, 4>{}));
}

TEST_F(View, MoveWithoutAButtonOnlyRemembersWhereTheMouseIs) {
    const auto before = ViewPositions(*form);
    const int frames = Frames();
    form->Pnl_GL->OnMouseMove(form->Pnl_GL, kNone, 50, 60);
    EXPECT_EQ(ViewPositions(*form), before);
    EXPECT_EQ(Frames(), frames);
    EXPECT_EQ(form->State.MouseLastX, 50);
    EXPECT_EQ(form->State.MouseLastY, 60);
    // A later drag measures from its press, not from the hover.
    form->Pnl_GL->OnMouseDown(form->Pnl_GL, TMouseButton::mbRight, kNone, 200, 200);
    form->Pnl_GL->OnMouseMove(form->Pnl_GL, kNone, 201, 200);
    EXPECT_EQ(form->Tkb_Zoom->Position(), -250 + 10);
}

TEST_F(View, ReleaseEndsTheDragAndForgetsThePosition) {
    form->Pnl_GL->OnMouseDown(form->Pnl_GL, TMouseButton::mbRight, kShift, 30, 40);
    form->Pnl_GL->OnMouseUp(form->Pnl_GL, TMouseButton::mbLeft, kNone, 35, 45);  // any button ends it
    EXPECT_EQ(form->State.MouseDrag, (std::array<bool, 4>{}));
    EXPECT_EQ(form->State.MouseLastX, 0);
    EXPECT_EQ(form->State.MouseLastY, 0);
    const auto before = ViewPositions(*form);
    const int frames = Frames();
    form->Pnl_GL->OnMouseMove(form->Pnl_GL, kNone, 0, 90);
    EXPECT_EQ(ViewPositions(*form), before);
    EXPECT_EQ(Frames(), frames);
}

TEST_F(View, OrthoReRangesZoomAndLabelsIt) {
    struct Step {
        bool ortho;
        int min, max, position;
        const char* label;
        int frames;  // one per position change (Min, then Position), plus the switch's own
    };
    const Step steps[] = {
        {true, 10, 500, 50, "0.50", 3},       // -250 clamps to 10, then 50
        {false, -1000, 500, -350, "-3.50", 2},  // 50 stays in range, then -350
        {true, 10, 500, 50, "0.50", 3},
    };
    for (const Step& s : steps) {
        const int frames = Frames();
        form->Chk_Ortho->Toggle();
        EXPECT_EQ(form->State.Ortho, s.ortho);
        EXPECT_EQ(form->Tkb_Zoom->Min(), s.min);
        EXPECT_EQ(form->Tkb_Zoom->Max(), s.max);
        EXPECT_EQ(form->Tkb_Zoom->Position(), s.position);
        EXPECT_EQ(form->Lbl_Zoom->Caption(), s.label);
        EXPECT_EQ(Frames() - frames, s.frames) << (s.ortho ? "on" : "off");
    }
}

}  // namespace
