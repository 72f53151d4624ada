// What the controls mean beyond their layout, for anyone who addresses them by name
// (scripts, their messages): the factor between a track bar's position and its value
// label, and the captions a button takes while it toggles.
#pragma once

#include <span>
#include <string_view>

// A track bar's value label shows Position / Divisor with as many decimals as Divisor
// has zeros: Tkb_Zoom at -250 reads "-2.50". ReadControls takes the same factor into the
// scene state (Lbl_Text_Z adds the text's vibration offset on top).
struct TrackScale {
    const char* Bar;    // the track bar's name
    const char* Label;  // its value label's
    int Divisor;        // 1, 10, 100, 1000 or 10000
};
std::span<const TrackScale> TrackScales();               // one row per track bar of the window
const TrackScale* FindTrackScale(std::string_view bar);  // null: not in the table
int TrackScaleDigits(int divisor);                       // the label's decimals: 100 -> 2

// A button whose caption says what the next click does: Idle at rest, Running while
// what it started runs.
struct ToggleCaptions {
    const char* Button;  // the button's name
    const char* Idle;
    const char* Running;
};
std::span<const ToggleCaptions> ButtonToggleCaptions();
