/*
 * Keeps one process-wide handler for escaped exceptions; ReportException hands each to it, or
 * prints what() to stderr while none is set.
 */
#include "qt/Guard.h"

#include <cstdio>

namespace {
std::function<void(const std::exception&)>& Reporter() {
    static std::function<void(const std::exception&)> reporter;
    return reporter;
}
}  // namespace

void SetExceptionReporter(std::function<void(const std::exception&)> reporter) { Reporter() = std::move(reporter); }

void ReportException(const std::exception& e) {
    if (Reporter()) {
        Reporter()(e);
    } else {
        std::fprintf(stderr, "%s\n", e.what());
    }
}
