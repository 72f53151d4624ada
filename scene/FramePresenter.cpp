#include "scene/FramePresenter.h"

#include <GL/gl.h>

#include <utility>

#include "gl/Carried.h"
#include "scene/Frame.h"

namespace {

// The frame's own light table in the global one for as long as it is drawn or walked:
// the drawing library reads the table to choose between material and plain colour.
class TableSwap {
public:
    explicit TableSwap(const LightTableT& frame) : saved_(LightTable) { LightTable = frame; }
    ~TableSwap() { LightTable = saved_; }
    TableSwap(const TableSwap&) = delete;
    TableSwap& operator=(const TableSwap&) = delete;

private:
    LightTableT saved_;
};

}  // namespace

FramePresenter::FramePresenter() : kept_(std::make_unique<Kept>()) {}
FramePresenter::~FramePresenter() = default;

void FramePresenter::Walk(const Kept& frame, Surface* view) {
    const bool wasCurrent = GLIsCurrent();
    if (wasCurrent) view->Release();
    {
        const TableSwap table(frame.Lights);
        DrawFrame(frame.State);
    }
    if (wasCurrent) view->MakeCurrent();
}

bool FramePresenter::Ask(const SceneState& s, Surface* view, const Overlay& overlay) {
    if (!view || !view->MakeCurrent()) return false;
    if (pending_) Walk(*kept_, view);
    Kept& k = *kept_;
    k.State = s;
    k.Over = overlay;
    k.Lights = LightTable;
    k.Setup = GLSetup();
    k.LightsHeld = LightsSent();
    k.ViewWidth = view->Width();
    k.ViewHeight = view->Height();
    SetFrameView(s);
    view->Release();
    pending_ = true;
    return true;
}

bool FramePresenter::Present(Surface* view) {
    if (!pending_) return false;
    pending_ = false;
    const Kept& k = *kept_;
    if (!view) return false;
    if (view->Width() != k.ViewWidth || view->Height() != k.ViewHeight) {
        Walk(k, view);  // what it would have carried into the next frame still counts
        return false;
    }
    const bool wasCurrent = GLIsCurrent();
    if (!view->MakeCurrent()) return false;
    const ContextSetup setupNow = GLSetup();
    const SentLights lightsNow = LightsSent();
    GLRestoreSetup(k.Setup);
    if (!(LightsSent() == k.LightsHeld)) SendLightsAgain(k.LightsHeld);
    SendCarried();
    {
        const TableSwap table(k.Lights);
        DrawFrame(k.State);
        DrawOverlay(k.State, k.Over);
    }
    glFlush();
    view->Present();
    GLRestoreSetup(setupNow);
    if (!(LightsSent() == lightsNow)) SendLightsAgain(lightsNow);
    if (!wasCurrent) view->Release();
    return true;
}
