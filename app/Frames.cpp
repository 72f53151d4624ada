// DrawScene and the frames around it: the state into a frame with its interlock overlay,
// drawn now or kept for the end of the event; the overlay's switch; the present.
#include "app/Form1.h"
#include "scene/Frame.h"
#include "scene/Warm.h"

// The frame reads the controls once, here, and draws from the state alone. It counts as
// drawn even when there is nowhere to draw it, and when it is kept for the event's end.
// A frame drawn outside a tick or a reset ends a settled change: the monitor looks at it.
void TForm1::DrawScene() {
    ReadControls();
    ShowFrame();
    ++core_.FramesDrawn;
    if (!core_.TrackHold) Track();
}

// The state with its overlay on the view: drawn and presented now (EachFrame), or kept
// for the end of the event.
void TForm1::ShowFrame() {
    const Overlay overlay = FrameOverlay();
    if (env_.Present == Presenting::EachFrame) {
        if (RenderFrame(State, ViewSurface(), &overlay)) ++core_.FramesPresented;
        return;
    }
    const bool waiting = core_.Presenter.Pending();
    if (core_.Presenter.Ask(State, ViewSurface(), overlay) && !waiting && env_.FramePending) env_.FramePending();
}

// The overlay's switch draws again only when the picture changes with it: with no rule
// broken there is no outline to show or hide.
void TForm1::SetOverlayOn(bool on) {
    if (on == core_.OverlayOn) return;
    core_.OverlayOn = on;
    if (!BreachesOf(core_, track::LookOf(State, PlasmaSwitches())).empty()) DrawScene();
    if (core_.OnTracked) core_.OnTracked();
}

// What the view showed last, drawn again: a replay that drew nowhere ends here, and the
// state it leaves is the one playing leaves, which reading the controls could change (a
// slot picked from code at a cycle's end is read only by the next handler).
void TForm1::RedrawState() {
    ShowFrame();
    ++core_.FramesDrawn;
}

bool TForm1::PresentPending() {
    // Before the first frame is presented, the renderer is warmed (scene/Warm.h): no
    // frame counted, none presented, the first picture drawn over what it left.
    if (!core_.Warmed && core_.Presenter.Pending() && ViewSurface()) {
        core_.Warmed = true;
        WarmFrames(State, ViewSurface());
    }
    if (!core_.Presenter.Present(ViewSurface())) return false;
    ++core_.FramesPresented;
    return true;
}
