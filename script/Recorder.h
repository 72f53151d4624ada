// The other half of the script runner: what a user does, written as lines of the script
// language (script/Script.h) that the runner plays back the same way.
//
//   ValueLine      one control's present value as the line that sets it
//   SetupLines     the lines that take a freshly started window to the controls as they stand
//   ScriptRecorder actions on a time line, with `wait` for the real time between them
//
// The front end decides what is the user's own action and when it happened; nothing here
// watches the form, so a change made by code (the animation, a handler's cascade) is
// never written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/Tool.h"

// The text as the value of an edit's `set` line: as it is, or "quoted" (with \" and \\)
// where the runner would read it otherwise: an empty text, spaces at its ends, a quote, a
// backslash or a #. False for text with control characters, which no line can carry.
bool ScriptText(std::string_view text, std::string& word);

// `set NAME VALUE` for a track bar (position), check box (on|off), combo box (item) or
// edit (text), `color NAME 0xBBGGRR` for a colour swatch. Empty for other kinds, unnamed
// controls, a combo with no item picked and an edit whose text no line can carry.
std::string ValueLine(const TControl& control);

// A window's settable values, each as its line, in the order a script must set them:
// check boxes, combo boxes, edits and swatches first (their handlers may move sliders:
// "Ortho" the zoom, a pose the robot's axes), then the track bars, then the speed and
// the overlay switch.
struct ControlValue {
    std::string Name;  // the control's, or "speed" for the playback speed, "overlay" for its switch
    std::string Line;
    bool Slider = false;  // a track bar
};
std::vector<ControlValue> CaptureValues(const Tool& tool);

// The lines that bring a window whose values were `design` (captured as it started) to
// the values `form` has now: every value that differs, in the order above. When anything
// but a slider is set, every slider is set too, since those handlers may have moved one
// away from a value that is back at its design. The transfer's run itself is not
// included (see ScriptRecorder::Start).
std::vector<std::string> SetupLines(const Tool& tool, const std::vector<ControlValue>& design);

// Where the transfer stands, as the lines that start it there: "Anime Start", a seek to
// the step under way, and a pause when it is paused. None when it is stopped.
std::vector<std::string> RunLines(const Tool& tool);

// A user's actions on a time line. Times are milliseconds on any clock that only goes
// forward; each action is preceded by a `wait` for the time since the one before, from
// times rounded to 10 ms (so the rounding never adds up over a long session), and no wait
// is written for less than 10 ms.
class ScriptRecorder {
public:
    static constexpr std::int64_t kWaitStepMs = 10;

    // Begins a recording at `ms`, the lines that set the scene up first (no waits there).
    void Start(std::int64_t ms, std::vector<std::string> setup = {});
    // One action at `ms`. With a `merge` key equal to the last action's, the last action
    // is replaced instead (typing in an edit: one line for the text it ends with, at the
    // time of the last key).
    void Add(std::int64_t ms, std::string line, std::string merge = {});
    // The script up to `endMs` (a last wait for the time after the last action), one line
    // each, '\n' after every line; `header` lines go first as comments.
    std::string Text(std::int64_t endMs, const std::vector<std::string>& header = {}) const;

    int Actions() const { return static_cast<int>(actions_.size()); }

private:
    struct Action {
        std::int64_t Ms;
        std::string Line;
        std::string Merge;
    };
    std::int64_t start_ = 0;
    std::vector<std::string> setup_;
    std::vector<Action> actions_;
};
