// The main window off screen: an EGL surface for the view, a virtual clock for the
// timers, no display and no X server. Runs one script and returns the exit code:
// 0 when every line ran, 1 at the first failure (FILE:LINE: message on stderr), 128 + the
// signal when a stop signal (io/Interrupt.h, caught by the program's entry) ended it:
// every wait looks for one after each timer event. With an events file, the event log is written there, whole
// (io/File.h), when the script ends, failed or not; a place that cannot be written is found before the script starts,
// and a run stopped by a signal writes no log, leaving an earlier file of that name as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "script/Script.h"

class Tool;
class VirtualTimerHost;

// What a headless run lends the work that follows its script (a recording).
struct HeadlessRun {
    Tool& Form;
    VirtualTimerHost& Clock;
    const ScriptServices& Services;  // LastFrame: the frame `snapshot` would write
};
// Runs once the script has run to its end (there is no script when scriptFile is empty);
// its result is the exit code. An exception out of it is reported, as the script's are.
using HeadlessFollowUp = std::function<int(HeadlessRun& run)>;

// The live link's part of a headless run (qt/LinkRun.h).
struct HeadlessLink {
    // Runs before the script, once the view has shown its first frame: a source followed
    // or a trace played to its end. Its result is the exit code; the script runs on 0.
    HeadlessFollowUp Before;
    // After each frame presented, with the clock's time: the tool's state published.
    std::function<void(const Tool& tool, std::int64_t nowMs)> Presented;
};

// Without a failure in the script, `then` runs (a recording); the events file, if any, is
// written at the very end, after it. With a follow-up, a stop signal is the follow-up's
// to report: the run returns 128 + the signal and says nothing.
int RunHeadless(const std::string& scriptFile, int viewWidth, int viewHeight, const std::string& eventsFile = {},
                bool overlay = true, const HeadlessFollowUp& then = {}, const HeadlessLink& link = {});
