// Ctrl+C, SIGTERM, a hang-up and a broken pipe: the program's stop signals, caught in this
// one place. The handler only notes the first one (and wakes an event loop watching
// StopSignalDescriptor); every wait asks StopSignal() and stops within one timer event or
// frame, what was being written is removed, and the program exits with 128 + the signal.
// A broken pipe is caught rather than ignored: the reader of our output is gone (the
// window that started a recording), so the run stops as it does on SIGTERM.
#pragma once

#include <stdexcept>
#include <string>

namespace io {

// Installs the handlers for SIGINT, SIGTERM, SIGHUP and SIGPIPE, once for the process;
// a second call does nothing. System calls the signal lands in are restarted.
void CatchStopSignals();

int StopSignal();        // the first stop signal caught, or 0
void ClearStopSignal();  // for a test that signals itself more than once
// Readable once a stop signal has been caught, for an event loop to watch; -1 before
// CatchStopSignals.
int StopSignalDescriptor();

const char* SignalName(int signal);  // "SIGINT", "SIGTERM", "SIGHUP", "SIGPIPE", "a signal"
inline int StopExitCode(int signal) { return 128 + signal; }

// Thrown out of a wait that a stop signal ended.
struct Stopped : std::runtime_error {
    explicit Stopped(int signal)
        : std::runtime_error(std::string("stopped by ") + SignalName(signal)), Signal(signal) {}
    int Signal;
};
// Throws Stopped when a stop signal has been caught.
void ThrowIfStopped();

}  // namespace io
