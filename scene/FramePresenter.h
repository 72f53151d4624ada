// One presented frame per event. Handlers ask for frames as they go (a slider moved
// from code draws, and the next one draws again); only the last frame asked for during
// an event can be seen, so it alone is drawn and presented, once, when the event ends.
//
// The frame drawn then must be the very picture it would have been when it was asked
// for, and what follows must find the context as it would have. Three things make it so:
// - each frame asked for leaves in the context at once what its drawing would have left
//   there besides pixels: the view's model-view and the light table sent under it
//   (SetFrameView), and it is made current and released as a drawn frame is;
// - a frame that will never be drawn, because another was asked for after it, is walked
//   with no context current: its OpenGL calls go nowhere, and the values it would have
//   carried into the next frame (gl/Carried.h) are noted;
// - the frame kept for the end of the event keeps its scene state and a copy of the
//   drawing library's record (gl/State.h: the light table, the context setup and the
//   lights the context held) as they were when it was asked for; it is drawn under that
//   copy (GLReplay), which puts the setup and lights of the moment back after it. The
//   overlay over it leaves the context as it found it, so a frame walked needs none.
#pragma once

#include <memory>

#include "gl/State.h"
#include "gl/Surface.h"
#include "scene/Overlay.h"
#include "scene/SceneState.h"

class FramePresenter {
public:
    FramePresenter();
    ~FramePresenter();
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    // A frame of s, with the overlay over it, is asked for: it replaces the one kept, if
    // any. False, keeping nothing new, when the view cannot be made current (RenderFrame
    // would draw nothing).
    bool Ask(const SceneState& s, Surface* view, const Overlay& overlay = {});
    // Draws and presents the frame kept, if any, and forgets it. False when there was
    // none, or when the view has changed size since it was asked for (the buffer it
    // would have been presented in is gone), or cannot be made current.
    bool Present(Surface* view);
    bool Pending() const { return pending_; }

private:
    struct Kept {
        SceneState State;
        Overlay Over;  // drawn over the frame; it puts back every state it touches
        GLState Then;  // the drawing library's record as the frame was asked for
        int ViewWidth = 0, ViewHeight = 0;
    };
    void Walk(const Kept& frame, Surface* view);  // with no context current, as the view had it after

    std::unique_ptr<Kept> kept_;  // allocated once: a scene state is large
    bool pending_ = false;
};
