// What a front end hands the tool: who runs its timers, where it draws, who reads
// bitmaps, and how its frames reach the view.
#pragma once

#include <functional>

#include "gl/Surface.h"
#include "gl/Texture.h"
#include "ui/Timer.h"

// How the frames a handler asks for reach the view.
enum class Presenting {
    EachFrame,     // each frame is drawn and presented as it is asked for
    OncePerEvent,  // each is counted; the last one is drawn and presented by PresentPending
};

struct FormEnvironment {
    TimerHost* Timers = nullptr;  // null: timers never fire
    Surface* View = nullptr;      // null: frames are counted but drawn nowhere
    BitmapReader ReadBitmap;      // null: a listed bitmap that exists cannot be read (an error)
    Presenting Present = Presenting::EachFrame;
    // OncePerEvent: a frame now waits for PresentPending, and none did before (the
    // window asks its view for an update; a headless run presents after each event).
    std::function<void()> FramePending;
};
