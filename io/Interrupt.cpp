/*
 * Turns stop signals into a value that ordinary code can poll: OnStopSignal keeps the first one in
 * gSignal and writes a byte to gPipe, whose read end an event loop can watch. ClearStopSignal
 * resets both.
 */
#include "io/Interrupt.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

namespace io {

namespace {

volatile std::sig_atomic_t gSignal = 0;
int gPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int signal) {
    // The handler may run between a failed call and that code's look at errno, so errno is put
    // back.
    const int saved = errno;
    if (gSignal == 0) gSignal = signal;
    if (gPipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);  // a full pipe is awake already
    }
    errno = saved;
}

}  // namespace

void CatchStopSignals() {
    static const bool installed = [] {
        // Non-blocking ends keep the handler from stalling on a full pipe and the drain from
        // waiting on an empty one. Without a pipe, polling StopSignal still works.
        if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) gPipe[0] = gPipe[1] = -1;
        struct sigaction action = {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(signal, &action, nullptr);
        return true;
    }();
    (void)installed;
}

int StopSignal() { return gSignal; }

void ClearStopSignal() {
    gSignal = 0;
    if (gPipe[0] >= 0) {
        char drain[64];
        while (::read(gPipe[0], drain, sizeof drain) > 0) {
        }
    }
}

int StopSignalDescriptor() { return gPipe[0]; }

const char* SignalName(int signal) {
    static constexpr std::pair<int, const char*> kNames[] = {
        {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGPIPE, "SIGPIPE"}};
    for (const auto& [number, name] : kNames)
        if (number == signal) return name;
    return "a signal";
}

void ThrowIfStopped() {
    if (const int signal = gSignal) throw Stopped(signal);
}

}  // namespace io
