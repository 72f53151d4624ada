// Model code runs inside Qt's event handlers. An exception must not unwind through
// Qt's frames: it goes to the application's error box and the event loop goes on.
#pragma once

#include <exception>
#include <functional>
#include <stdexcept>

// Who shows an exception that a handler let escape; the Qt application sets it.
void SetExceptionReporter(std::function<void(const std::exception&)> reporter);
void ReportException(const std::exception& e);

template <class F>
void Guarded(F&& action) noexcept {
    try {
        action();
    } catch (const std::exception& e) {
        ReportException(e);
    } catch (...) {
        ReportException(std::runtime_error("unknown exception"));
    }
}
