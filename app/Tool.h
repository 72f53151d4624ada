// The tool core: the one object the window, scripts, a remote link and a scheduler
// drive. It owns the tool's record (app/ToolCore.h: the scene state, the transfer's
// memory, the monitor, the playback memory and the frames) and the panel of controls
// with their handlers (TForm1, app/Form1.h, which nothing outside app/ sees).
//
// Everything outside finds the controls by name and acts as a user does: a change
// enters through the control's own setter, so its handler reads, labels and draws as
// it always does, and the monitor sees the change once it has settled.
//
// [SECTION] Construction
// [SECTION] Controls by name
// [SECTION] The hook of a remote client: one batch, one event (a snapshot: app/Snapshot.h)
// [SECTION] State and frames
// [SECTION] Tracking and the overlay
// [SECTION] A live link
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/Design.h"
#include "app/Environment.h"
#include "app/PlaybackState.h"
#include "scene/Overlay.h"
#include "scene/SceneState.h"
#include "track/Look.h"
#include "track/Monitor.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/Timer.h"

class TForm1;
struct ToolCore;

// One control set to a value, as a user or a link sets it: a track bar's position, a
// combo box's item (a user's pick) or a swatch's colour (0xBBGGRR) as a number; a
// check box's state; an edit's text.
struct ControlChange {
    std::string Control;  // its name, as the panel names it
    std::variant<std::int64_t, bool, std::string> Value;
};

// A FOUP slot filled or emptied: the slots have no control of their own (the transfer
// fills and empties them as it goes), so a link sets them beside the controls.
struct SlotChange {
    int Port = 0;  // 0 LP1, 1 LP2
    int Slot = 0;  // 0..24
    bool Present = false;
};

class Tool {
public:
    //-------------------------------------------------------------------------
    // [SECTION] Construction
    //-------------------------------------------------------------------------
    explicit Tool(FormEnvironment env = {});
    ~Tool();
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    //-------------------------------------------------------------------------
    // [SECTION] Controls by name
    //-------------------------------------------------------------------------
    TForm& Form();  // the window's control tree: its events, size and state ("Form1")
    const TForm& Form() const;
    TControl* FindControl(std::string_view name) const;  // null: no control of that name
    template <class C>
    C* Find(std::string_view name) const {  // null: none, or not a C
        return dynamic_cast<C*>(FindControl(name));
    }
    TTimer* FindTimer(std::string_view name) const;  // null: no timer of that name
    const std::vector<std::unique_ptr<TTimer>>& Timers() const;
    TColorDialog& ColorDialog() const;  // the dialog every colour swatch asks
    TPanel& ViewPanel() const;          // the 3D view's panel, "Pnl_GL"
    TPanel& BottomPanel() const;        // the panel of controls, "Pnl_Bottom"

    //-------------------------------------------------------------------------
    // [SECTION] The hooks of a remote client
    //-------------------------------------------------------------------------
    // Every change checked first (the control exists, takes a value of that kind; a
    // combo's item exists; a slot exists), then all applied as one event: the slots, then
    // each control through its setter, the monitor looking once at the end. Nothing is
    // applied when any is wrong: "" when applied, otherwise what is wrong, naming the
    // change. Frames are presented as after any event (PresentPending).
    std::string Apply(std::span<const ControlChange> changes, std::span<const SlotChange> slots = {});

    //-------------------------------------------------------------------------
    // [SECTION] State and frames
    //-------------------------------------------------------------------------
    const SceneState& State() const;  // as the last read of the controls left it
    const PlaybackState& Playback() const;
    int FramesDrawn() const;      // frames asked for since construction
    int FramesPresented() const;  // frames drawn on the view and presented
    // The event has ended: the last frame asked for since the last present, if any, is
    // drawn and presented. True when a frame was presented.
    bool PresentPending();
    bool HasPendingFrame() const;
    void DrawScene();    // a frame as a handler asks for one: the controls read, then drawn (or kept)
    void RedrawState();  // the frame of the state as it stands, the controls not read

    //-------------------------------------------------------------------------
    // [SECTION] Tracking and the overlay
    //-------------------------------------------------------------------------
    const track::Monitor& Tracking() const;
    track::Look LookNow() const;  // the tool as its controls and the FOUP slots hold it now
    bool OverlayOn() const;
    void SetOverlayOn(bool on);    // the interlock outlines over the view; draws when that changes the picture
    Overlay FrameOverlay() const;  // what a frame of the present state outlines
    void SetOnTracked(std::function<void()> tracked);  // the monitor's answers or the overlay switch changed
    // A tick of the tool's clock has passed with no transfer playing (a remote client moves
    // the tool): what the monitor logs next carries the next tick.
    void TrackingTicked();

    //-------------------------------------------------------------------------
    // [SECTION] A live link (link/Link.h)
    //-------------------------------------------------------------------------
    // The whole view darkened by amount (0 to 1) over every frame, as a link shows that
    // the view no longer holds a live pose; 0 draws nothing. Draws when it changes.
    void SetDim(float amount);
    float Dim() const;
    // The monitor's clock on by ticks (time passing on a link's source, so the events
    // of live data carry their times); never back.
    void AdvanceTrackingClock(std::int64_t ticks);
    // The monitor as a copy of it left it: a trace's seek replays from the trace's start.
    void RestoreTracking(const track::Monitor& monitor);
    // While suspended, frames are counted but drawn nowhere (a replay up to a seek).
    void SetDrawingSuspended(bool on);
    bool DrawingSuspended() const;

    // The panel itself, for app/: its handlers and its controls by member.
    TForm1& Panel() const { return *form_; }

private:
    std::unique_ptr<ToolCore> core_;
    std::unique_ptr<TForm1> form_;
};
