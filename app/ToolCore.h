// What the tool is beside its panel of controls: the scene state the controls feed, the
// transfer's memory, the monitor of wafers, rules and events, the playback memory, and
// the frames asked for and presented. The window's handlers (app/Form1.h) work on it;
// everyone else reaches it through the tool core (app/Tool.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/PlaybackState.h"
#include "gl/Lights.h"
#include "motion/Transfer.h"
#include "scene/FramePresenter.h"
#include "scene/SceneState.h"
#include "track/Interlocks.h"
#include "track/Look.h"
#include "track/Monitor.h"

struct ToolCore {
    SceneState State;                 // what a frame is drawn from (ReadControls fills it)
    motion::TransferEngine Transfer;  // the transfer's memory of the current step
    track::Monitor Monitor;           // wafers, interlocks and events, after every settled change
    track::Monitor MonitorAtStart;    // as "Anime Start" left it: a seek's replay starts from there
    PlaybackState Playback;           // speed and ticks played
    FramePresenter Presenter;         // the frame kept for the end of the event
    int FramesDrawn = 0;              // frames asked for (DrawScene) since construction
    int FramesPresented = 0;          // frames drawn on the view and presented
    bool DrawingSuspended = false;    // a seek's replay: frames are counted but go nowhere
    int TrackHold = 0;                // open settled-change scopes; the monitor looks as the last closes
    bool OverlayOn = true;            // the interlock outlines over the view
    bool Warmed = false;              // the renderer has drawn its state combinations once (scene/Warm.h)
    float Dim = 0;                    // the view darkened over every frame (a stale link), 0 to 1
    std::function<void()> OnTracked;  // told when the monitor's answers or the overlay switch change

    // What the last read of the controls depended on besides them, so that a read with
    // nothing changed since can be left out.
    struct LastRead {
        std::uint64_t Values = 0;  // the form's count of value changes
        double PixelRatio = 0;     // the view's device pixels per logical pixel
        float TextBob = 0;         // the robot test's bob of the text
        LightTableT Lights{};      // the light table as the read left it
        bool Done = false;
    } Read;

    // The rules' answer for the last look they judged: the frame's overlay and the monitor
    // judge the same look of a change, and the rules run once for both.
    mutable track::Look JudgedLook{};
    mutable std::vector<track::Breach> JudgedBreaches;
    mutable bool Judged = false;
};

// The interlocks broken in a look, judged once per look.
const std::vector<track::Breach>& BreachesOf(const ToolCore& core, const track::Look& look);
