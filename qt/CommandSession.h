// The virtual tool headless, before any network: requests read from a file or standard
// input, one JSON object a line, answers and events written to standard output as the
// engine (vtool/Engine.h) makes them, on the clock asked for. It ends at `quit` or at
// the end of the input; on the fast and real-time clocks what runs is seen to its end
// first, on the lock-step clock only the client moves time, so what still runs then is
// told on stderr.
#pragma once

#include <string>

#include "qt/Headless.h"
#include "vtool/Engine.h"

struct CommandSessionOptions {
    std::string Commands;  // a file, or "-" for standard input
    vtool::Clock Clock = vtool::Clock::RealTime;
    vtool::Settings Settings = vtool::DefaultSettings();
};

// Runs the session on the headless run's tool; the exit code: 0, or 1 when the input
// cannot be read or the answers cannot be written.
int RunCommandSession(HeadlessRun& run, const CommandSessionOptions& options);
