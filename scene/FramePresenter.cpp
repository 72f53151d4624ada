/*
 * Ask stores a frame and applies only its view and lights; Present draws it later under the record
 * saved with it. A pending frame that is replaced, or whose view changed size, goes through Walk.
 */
#include "scene/FramePresenter.h"

#include <GL/gl.h>

#include "scene/Frame.h"

FramePresenter::FramePresenter() : kept_(std::make_unique<Kept>()) {}
FramePresenter::~FramePresenter() = default;

void FramePresenter::Walk(const Kept& frame, Surface* view) {
    const bool wasCurrent = GLIsCurrent();
    if (wasCurrent) view->Release();
    {
        const GLReplay under(frame.Then);  // no context current: only the frame's light table
        DrawFrame(frame.State);
    }
    if (wasCurrent) view->MakeCurrent();
}

bool FramePresenter::Ask(const SceneState& s, Surface* view, const Overlay& overlay) {
    if (!view || !view->MakeCurrent()) return false;
    // Has to run before the assignments below overwrite the replaced frame.
    if (pending_) Walk(*kept_, view);
    Kept& k = *kept_;
    k.State = s;
    k.Over = overlay;
    // Copied before SetFrameView applies this frame's own lights.
    k.Then = GL();
    k.ViewWidth = view->Width();
    k.ViewHeight = view->Height();
    SetFrameView(s);
    view->Release();
    pending_ = true;
    return true;
}

bool FramePresenter::Present(Surface* view) {
    if (!pending_) return false;
    // Cleared first, so the failed returns below also drop the frame.
    pending_ = false;
    const Kept& k = *kept_;
    if (!view) return false;
    if (view->Width() != k.ViewWidth || view->Height() != k.ViewHeight) {
        Walk(k, view);  // what it would have carried into the next frame still counts
        return false;
    }
    const bool wasCurrent = GLIsCurrent();
    if (!view->MakeCurrent()) return false;
    {
        // The block ends the replay while the view is still current, before any Release.
        const GLReplay under(k.Then);
        DrawFrame(k.State);
        DrawOverlay(k.State, k.Over);
        glFlush();
        view->Present();
    }
    if (!wasCurrent) view->Release();
    return true;
}
