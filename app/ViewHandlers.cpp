// View navigation: the view sliders, the projection switch, the view's resize and mouse.
// The mouse never touches the view itself: a drag moves the view sliders, and each
// slider that actually moves runs Tkb_AngleChange, which labels and draws.
#include <algorithm>
#include <cstdint>
#include <string>

#include "app/Form1.h"
#include "app/Format.h"
#include "gl/Context.h"

namespace {

// One slider moved by a drag: its new position is the old one plus
// perDx x dx + perDy x dy, where dx and dy count the pixels moved left and up.
struct DragStep {
    TTrackBar* TForm1::*slider;
    int perDx;
    int perDy;
};

// The drag modes, indexed 2 x (Shift at the press) + (0 left, 1 right button).
// Steps run in the order listed; a mode uses at most two sliders.
struct DragMode {
    DragStep steps[2];
    int count;
};

const DragMode kDragModes[4] = {
    {{{&TForm1::Tkb_X_Angle, 0, -3}, {&TForm1::Tkb_Z_Angle, -3, 0}}, 2},  // left: rotate
    {{{&TForm1::Tkb_Zoom, -10, 0}}, 1},                                   // right: zoom
    {{{&TForm1::Tkb_X_Shift, -3, 0}, {&TForm1::Tkb_Z_Shift, 0, 3}}, 2},  // Shift + left: shift across
    {{{&TForm1::Tkb_Y_Shift, 0, 3}}, 1},                                  // Shift + right: shift in depth
};

}  // namespace

// The mode is fixed at the press and holds until the release; a middle press only
// moves the reference point.
void TForm1::Pnl_GLMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    const int s = Shift.Shift ? 1 : 0;
    if (Button == TMouseButton::mbLeft || Button == TMouseButton::mbRight) {
        State.MouseDrag.fill(false);
        State.MouseDrag[2 * s + (Button == TMouseButton::mbRight ? 1 : 0)] = true;
    }
    State.MouseLastX = X;
    State.MouseLastY = Y;
}

void TForm1::Pnl_GLMouseMove(TObject*, TShiftState, int X, int Y) {
    const auto active = std::find(State.MouseDrag.begin(), State.MouseDrag.end(), true);
    if (active != State.MouseDrag.end()) {
        // 64-bit so that far-off coordinates of a captured drag cannot overflow;
        // the slider clamps to its range anyway.
        const std::int64_t dx = std::int64_t{State.MouseLastX} - X;
        const std::int64_t dy = std::int64_t{State.MouseLastY} - Y;
        const DragMode& mode = kDragModes[active - State.MouseDrag.begin()];
        for (int i = 0; i < mode.count; ++i) {
            TTrackBar* t = this->*mode.steps[i].slider;
            const std::int64_t p = t->Position() + mode.steps[i].perDx * dx + mode.steps[i].perDy * dy;
            t->SetPosition(static_cast<int>(std::clamp<std::int64_t>(p, t->Min(), t->Max())));
        }
    }
    State.MouseLastX = X;
    State.MouseLastY = Y;
}

void TForm1::Pnl_GLMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    State.MouseDrag.fill(false);
    State.MouseLastX = 0;
    State.MouseLastY = 0;
}

void TForm1::Pnl_GLResize(TObject*) {
    ReadControls();
    GLResize(static_cast<int>(State.ViewWidth), static_cast<int>(State.ViewHeight), State.Ortho);
    Tim_Draw->SetEnabled(true);
}

void TForm1::Tkb_AngleChange(TObject*) {
    ReadControls();
    Lbl_X_Angle->SetCaption(FloatToStrF(State.XAngle, 5, 1));
    Lbl_Z_Angle->SetCaption(FloatToStrF(State.ZAngle, 5, 1));
    Lbl_Zoom->SetCaption(FloatToStrF(State.Zoom, 5, 2));
    Lbl_X_Shift->SetCaption(FloatToStrF(State.XShift, 6, 2));
    Lbl_Y_Shift->SetCaption(FloatToStrF(State.YShift, 6, 2));
    Lbl_Z_Shift->SetCaption(FloatToStrF(State.ZShift, 6, 2));
    Lbl_Trans->SetCaption(FloatToStrF(State.Alpha, 3, 1));
    Lbl_Resolution->SetCaption(std::to_string(State.Resolution));
    DrawScene();
}

// Orthographic zoom is a scale (0.1 to 5), perspective zoom a distance (-10 to 5);
// each switch re-ranges the slider and starts from a middle view. Min, Max and
// Position are set one by one, and each that moves the thumb labels and draws.
void TForm1::Chk_OrthoClick(TObject*) {
    ReadControls();
    if (State.Ortho) {
        Tkb_Zoom->SetMin(10);
        Tkb_Zoom->SetMax(500);
        Tkb_Zoom->SetPosition(50);
    } else {
        Tkb_Zoom->SetMin(-1000);
        Tkb_Zoom->SetMax(500);
        Tkb_Zoom->SetPosition(-350);
    }
    GLResize(static_cast<int>(State.ViewWidth), static_cast<int>(State.ViewHeight), State.Ortho);
    DrawScene();
}
