// The main window off screen: an EGL surface for the view, a virtual clock for the
// timers, no display and no X server. Runs one script and returns the exit code:
// 0 when every line ran, 1 at the first failure (FILE:LINE: message on stderr).
// With an events file, the event log is written there when the script ends, failed or
// not; a file that cannot be written is found before the script starts.
#pragma once

#include <string>

int RunHeadless(const std::string& scriptFile, int viewWidth, int viewHeight, const std::string& eventsFile = {},
                bool overlay = true);
